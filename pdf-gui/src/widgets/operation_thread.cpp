#include "widgets/operation_thread.hpp"

#include <pthread.h>

#include <memory>

#include "pdf_core/error.hpp"

namespace vintrelsheaf {

namespace {

using Body = toolkit::UniqueFunction<void()>;

void* run_body(void* raw) {
  std::unique_ptr<Body> body(static_cast<Body*>(raw));
  try {
    (*body)();
  } catch (...) {
    // An exception leaving a thread would end the program; the bodies report their own failures.
  }
  return nullptr;
}

// The attributes of an operation thread, released however the start goes.
class ThreadAttributes {
 public:
  ThreadAttributes() { status_ = pthread_attr_init(&attributes_); }
  ~ThreadAttributes() {
    if (status_ == 0) pthread_attr_destroy(&attributes_);
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;

  // 0, or the error number of the first step that failed.
  int prepare() {
    if (status_ != 0) return status_;
    if (int e = pthread_attr_setstacksize(&attributes_, operation_stack_size)) return e;
    return pthread_attr_setdetachstate(&attributes_, PTHREAD_CREATE_DETACHED);
  }
  const pthread_attr_t* get() const { return &attributes_; }

 private:
  pthread_attr_t attributes_{};
  int status_ = 0;
};

}  // namespace

std::optional<std::string> start_operation_thread(Body body) {
  ThreadAttributes attributes;
  int error = attributes.prepare();
  if (error == 0) {
    auto owned = std::make_unique<Body>(std::move(body));
    pthread_t thread{};
    error = pthread_create(&thread, attributes.get(), &run_body, owned.get());
    if (error == 0) {
      owned.release();  // the thread owns it now
      return std::nullopt;
    }
  }
  return pdf_core::PdfCoreError::io_errno(error).message();
}

}  // namespace vintrelsheaf
