// A text is drawn in the room its measurement asked for: laid out at its measured width, a line
// stays one line. Measuring with other metrics than the layout that draws made some lines (a
// "©" among them) a little wider when drawn than measured, so they wrapped in their own box.
#include "platform/qt_engine.hpp"
#include "toolkit/headless.hpp"
#include "toolkit/text.hpp"

#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>

using namespace toolkit;

TEST(TextMeasure, AMeasuredLineIsDrawnOnOneLine) {
  HeadlessPlatform qt_application;
  platform::QtEngine engine;
  for (const std::string& content :
       {std::string("© 2026 Los autores de Vintrelsheaf"), std::string("© 2026 The Vintrelsheaf authors"),
        std::string("Usar la carpeta del documento PDF seleccionado"), std::string("Optimize")}) {
    for (float size : {11.f, 13.f, 16.f}) {
      Paragraph p;
      p.content = content;
      p.size = size;
      p.bounds = {INFINITE, INFINITE};
      const Size measured = engine.measure(p);
      p.bounds = measured;
      EXPECT_EQ(engine.paragraph_layout(p).lineCount(), 1) << content << " at " << size;
      EXPECT_EQ(engine.measure(p).height, measured.height) << content << " at " << size;
    }
  }
}
