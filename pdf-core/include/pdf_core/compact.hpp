/*
 * Packs a byte string and a growable array by managing their memory by hand. The string's last
 * byte serves both as the in-place length and as the mark of a heap block, so every read tests it
 * first and then builds a view over whichever storage is in use. The array keeps a pointer and two
 * 32-bit counts, and whatever changes its capacity goes through one routine that moves the items
 * to a new block. Each object is the sole owner of its block: copying duplicates the contents,
 * while moving hands the block over and leaves the source empty.
 */
#pragma once
// Containers half the size of the standard ones, for the values a loaded document holds by the
// hundred thousand: a file of many small objects (a manual with a link on every line, say) is
// held as millions of names, numbers, arrays and dictionaries, and every byte of their size is
// paid that many times.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace pdf_core {

// Bytes of text in 16 bytes: up to 15 held in place (most names and keys are that short), longer
// texts in a block of their own. Set whole, never changed in place.
class CompactString {
 public:
  // Only the last byte is written; the other bytes stay unset, and a view of length 0 never reads
  // them.
  CompactString() noexcept { set_inline_size(0); }
  CompactString(std::string_view text) { assign(text); }
  CompactString(const std::string& text) : CompactString(std::string_view(text)) {}
  CompactString(const char* text) : CompactString(std::string_view(text)) {}
  CompactString(const CompactString& other) { assign(other.view()); }
  CompactString(CompactString&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    // The source must stop looking like a heap text, or both destructors would free the same
    // block.
    other.set_inline_size(0);
  }
  CompactString& operator=(const CompactString& other) {
    // The copy is complete before the old text is released, so a failed allocation leaves this
    // string as it was.
    if (this != &other) *this = CompactString(other);
    return *this;
  }
  CompactString& operator=(CompactString&& other) noexcept {
    // Without this test a self-move would free the block and then keep pointing at it.
    if (this != &other) {
      release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.set_inline_size(0);
    }
    return *this;
  }
  ~CompactString() { release(); }

  // For a text held in place the view points into this object, so moving, assigning or destroying
  // the string invalidates it. There is no terminating zero byte in either form.
  std::string_view view() const noexcept {
    if (!on_heap()) return {reinterpret_cast<const char*>(bytes_), inline_size()};
    return {heap_data(), heap_size()};
  }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  const char* data() const noexcept { return view().data(); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return size() == 0; }

  friend bool operator==(const CompactString& a, std::string_view b) noexcept { return a.view() == b; }
  friend auto operator<=>(const CompactString& a, std::string_view b) noexcept { return a.view() <=> b; }

 private:
  // With 8-byte pointers this is 8 + 8 - 1 = 15, which is also the index of the last byte.
  static constexpr std::size_t inline_capacity = sizeof(void*) + sizeof(std::uint64_t) - 1;
  // The last byte says where the text is: its high bit set for a block of its own (it is then the
  // top byte of the size), else the size of the text held in place.
  static constexpr std::uint64_t heap_flag = std::uint64_t{1} << 63;

  bool on_heap() const noexcept { return (bytes_[inline_capacity] & 0x80) != 0; }
  std::size_t inline_size() const noexcept { return bytes_[inline_capacity]; }
  void set_inline_size(std::size_t size) noexcept { bytes_[inline_capacity] = static_cast<unsigned char>(size); }
  const char* heap_data() const noexcept {
    char* data = nullptr;
    std::memcpy(&data, bytes_, sizeof data);
    return data;
  }
  std::size_t heap_size() const noexcept {
    std::uint64_t size = 0;
    std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
    return static_cast<std::size_t>(size & ~heap_flag);
  }

  // Overwrites the bytes without freeing anything, so it may run only on an object that owns no
  // block; the constructors are its only callers.
  void assign(std::string_view text) {
    if (text.size() <= inline_capacity) {
      std::memcpy(bytes_, text.data(), text.size());
      set_inline_size(text.size());
      return;
    }
    char* data = new char[text.size()];
    std::memcpy(data, text.data(), text.size());
    // A 20-byte text stores 20 with the top bit set, so byte 15 reads 0x80; a 15-byte text in
    // place has 0x0F there.
    const std::uint64_t size = static_cast<std::uint64_t>(text.size()) | heap_flag;
    std::memcpy(bytes_, &data, sizeof data);
    std::memcpy(bytes_ + sizeof data, &size, sizeof size);
  }
  // The bytes still name the freed block afterwards, so the caller must overwrite them at once or
  // be ending the object's life.
  void release() noexcept {
    if (on_heap()) delete[] heap_data();
  }

  alignas(8) unsigned char bytes_[inline_capacity + 1];
};

static_assert(sizeof(CompactString) == 16);
// The flag of a text on the heap is the top bit of its size, found in the last byte.
static_assert(std::endian::native == std::endian::little);

// A vector in 16 bytes (a 32-bit size and capacity); iterators are pointers. It grows as
// std::vector does, and a `reserve` made before it grows gives a block of exactly that size.
template <class T>
class CompactVector {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  CompactVector() noexcept = default;
  CompactVector(std::initializer_list<T> items) : CompactVector(items.begin(), items.end()) {}
  // Requiring an iterator category keeps a call such as CompactVector<int>(3, 5) from treating the
  // two numbers as iterators.
  template <class It, class = typename std::iterator_traits<It>::iterator_category>
  CompactVector(It first, It last) {
    // Forward iterators can be walked twice, so the length is measured and one block suffices.
    // Measuring a single-pass range would consume it, so there the vector grows as items arrive.
    if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                    typename std::iterator_traits<It>::iterator_category>) {
      reserve(static_cast<size_type>(std::distance(first, last)));
    }
    for (; first != last; ++first) emplace_back(*first);
  }
  CompactVector(const CompactVector& other) : CompactVector(other.begin(), other.end()) {}
  CompactVector(CompactVector&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  CompactVector& operator=(const CompactVector& other) {
    // Copying into a temporary first keeps the old items if the copy throws.
    if (this != &other) *this = CompactVector(other);
    return *this;
  }
  CompactVector& operator=(CompactVector&& other) noexcept {
    if (this != &other) {
      destroy_all();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  CompactVector& operator=(std::initializer_list<T> items) { return *this = CompactVector(items); }
  ~CompactVector() { destroy_all(); }

  iterator begin() noexcept { return data_; }
  iterator end() noexcept { return data_ + size_; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }
  std::reverse_iterator<iterator> rbegin() noexcept { return std::reverse_iterator<iterator>(end()); }
  std::reverse_iterator<iterator> rend() noexcept { return std::reverse_iterator<iterator>(begin()); }
  std::reverse_iterator<const_iterator> rbegin() const noexcept {
    return std::reverse_iterator<const_iterator>(end());
  }
  std::reverse_iterator<const_iterator> rend() const noexcept {
    return std::reverse_iterator<const_iterator>(begin());
  }

  size_type size() const noexcept { return size_; }
  size_type capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  // Unlike `at`, this does not check the index; `front`, `back` and `pop_back` likewise need a
  // vector that is not empty.
  T& operator[](size_type i) noexcept { return data_[i]; }
  const T& operator[](size_type i) const noexcept { return data_[i]; }
  T& at(size_type i) {
    if (i >= size_) throw std::out_of_range("CompactVector::at");
    return data_[i];
  }
  const T& at(size_type i) const {
    if (i >= size_) throw std::out_of_range("CompactVector::at");
    return data_[i];
  }
  T& front() noexcept { return data_[0]; }
  const T& front() const noexcept { return data_[0]; }
  T& back() noexcept { return data_[size_ - 1]; }
  const T& back() const noexcept { return data_[size_ - 1]; }

  void reserve(size_type wanted) {
    if (wanted > capacity_) reallocate(wanted);
  }
  // An empty vector gives its block back entirely and returns to a null pointer with capacity 0.
  void shrink_to_fit() {
    if (capacity_ > size_) reallocate(size_);
  }
  // The block and its capacity are kept for reuse.
  void clear() noexcept {
    std::destroy(begin(), end());
    size_ = 0;
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity_) {
      // The value may be one of this vector's own items: it is made before they move.
      T value(std::forward<Args>(args)...);
      reallocate(grown(size_ + 1));
      return *::new (static_cast<void*>(data_ + size_++)) T(std::move(value));
    }
    return *::new (static_cast<void*>(data_ + size_++)) T(std::forward<Args>(args)...);
  }
  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }
  void pop_back() noexcept { std::destroy_at(data_ + --size_); }

  template <class... Args>
  iterator emplace(const_iterator position, Args&&... args) {
    // The position is kept as an index because growing moves the items to another block, which
    // would leave the pointer dangling.
    const size_type at = static_cast<size_type>(position - data_);
    // The arguments may refer to an item of this vector, so the value is built before anything
    // shifts.
    T value(std::forward<Args>(args)...);
    emplace_back(std::move(value));
    // Inserting x at index 1 of a, b, c first gives a, b, c, x; the rotation then brings the last
    // item forward: a, x, b, c.
    std::rotate(data_ + at, data_ + size_ - 1, data_ + size_);
    return data_ + at;
  }
  iterator insert(const_iterator position, const T& value) { return emplace(position, value); }
  iterator insert(const_iterator position, T&& value) { return emplace(position, std::move(value)); }
  // Appends the range and rotates it into place, so single-pass iterators work too: x, y inserted
  // at 0 of a, b goes from a, b, x, y to x, y, a, b. The range must not come from this vector,
  // since growing would free the items still being read.
  template <class It, class = typename std::iterator_traits<It>::iterator_category>
  iterator insert(const_iterator position, It first, It last) {
    const size_type at = static_cast<size_type>(position - data_);
    const size_type old_size = size_;
    for (; first != last; ++first) emplace_back(*first);
    std::rotate(data_ + at, data_ + old_size, data_ + size_);
    return data_ + at;
  }

  iterator erase(const_iterator position) { return erase(position, position + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    T* from = data_ + (first - data_);
    T* to = data_ + (last - data_);
    // An empty range must skip the move, which would otherwise shift the tail onto itself.
    if (from != to) {
      // Erasing indices 1 and 2 of a, b, c, d moves d to index 1; the two leftover slots at the
      // end are then destroyed, and the returned pointer is at d.
      T* kept_end = std::move(to, end(), from);
      std::destroy(kept_end, end());
      size_ = static_cast<std::uint32_t>(kept_end - data_);
    }
    return from;
  }

  // Shrinking keeps the capacity. Growing reserves exactly `count`, so repeated calls that each
  // add one item reallocate every time; new items are value-initialized, which makes numbers zero.
  void resize(size_type count) {
    if (count < size_) {
      erase(begin() + count, end());
      return;
    }
    reserve(count);
    while (size_ < count) emplace_back();
  }

  // Capacity plays no part: equal items in equal order are enough.
  friend bool operator==(const CompactVector& a, const CompactVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  static constexpr size_type max_items = UINT32_MAX;

  // Doubles the capacity, giving 1, 2, 4, 8 from empty. The sum is done in size_type so that
  // doubling 3,000,000,000 does not wrap at 32 bits; the result is then capped at `max_items`.
  size_type grown(size_type needed) const {
    if (needed > max_items) throw std::length_error("CompactVector: too many items");
    const size_type doubled = std::max<size_type>(2 * size_type{capacity_}, 1);
    return std::min(std::max(needed, doubled), max_items);
  }

  // `capacity` must be at least `size_`, as all callers ensure, because every item is moved
  // across. What can throw, the limit check and the allocation, comes before any item is touched,
  // so a failure leaves the vector unchanged.
  void reallocate(size_type capacity) {
    if (capacity > max_items) throw std::length_error("CompactVector: too many items");
    // A move that threw halfway would leave the items split over two blocks, and plain operator
    // new guarantees no stricter alignment than this.
    static_assert(std::is_nothrow_move_constructible_v<T> && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    T* fresh = capacity == 0 ? nullptr : static_cast<T*>(::operator new(capacity * sizeof(T)));
    std::uninitialized_move(begin(), end(), fresh);
    // Saved because `destroy_all` sets the size to zero; that call also destroys the moved-from
    // items left in the old block.
    const size_type size = size_;
    destroy_all();
    data_ = fresh;
    size_ = static_cast<std::uint32_t>(size);
    capacity_ = static_cast<std::uint32_t>(capacity);
  }

  // Leaves a valid empty vector, not just freed memory, so the move assignment and `reallocate`
  // can fill the fields again. Deleting a null pointer does nothing, so a vector without a block
  // needs no special case.
  void destroy_all() noexcept {
    std::destroy(begin(), end());
    ::operator delete(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

  // The first `size_` slots hold live items and the rest up to `capacity_` are raw memory; the
  // pointer is null while the capacity is 0.
  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace pdf_core
