#pragma once
// A list of pins held in shared chunks: a copy shares every chunk with its original, and a
// change copies only the chunks it touches (and the small table of chunks). So the document
// of every history entry and every snapshot is a list of its own, yet an edit of one pin of
// 20,000 costs one chunk, not 20,000 pointers.
//
// It reads like a std::vector (size, [], at, front, back, iterators, range for) and builds
// like one (push_back, insert, erase, clear); a chunk is written in place only while no
// other list holds it.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

template <typename P>
class PinVector {
 public:
  using value_type = std::shared_ptr<const P>;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using const_reference = const value_type&;
  using reference = const value_type&;

  // Pins per chunk as a list is built; an insertion splits a chunk that reaches twice this.
  static constexpr std::size_t kChunk = 64;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = PinVector::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    const_iterator() = default;

    reference operator*() const { return list_->chunks_[chunk_]->pins[offset_]; }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }

    const_iterator& operator++() {
      ++index_;
      if (++offset_ == list_->chunks_[chunk_]->pins.size()) {
        ++chunk_;
        offset_ = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    const_iterator& operator--() {
      --index_;
      if (offset_ == 0) {
        --chunk_;
        offset_ = list_->chunks_[chunk_]->pins.size();
      }
      --offset_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator old = *this;
      --*this;
      return old;
    }
    const_iterator& operator+=(difference_type n) {
      *this = list_->at_(index_ + static_cast<std::size_t>(n));
      return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

   private:
    friend class PinVector;
    const_iterator(const PinVector* list, std::size_t index, std::size_t chunk, std::size_t offset)
        : list_(list), index_(index), chunk_(chunk), offset_(offset) {}

    const PinVector* list_ = nullptr;
    std::size_t index_ = 0;
    std::size_t chunk_ = 0;
    std::size_t offset_ = 0;
  };
  using iterator = const_iterator;

  PinVector() = default;
  PinVector(std::initializer_list<value_type> pins) : PinVector(pins.begin(), pins.end()) {}
  template <std::input_iterator It>
  PinVector(It first, It last) {
    for (; first != last; ++first) push_back(*first);
  }
  // From pins of the same kind held in any vector (a list of derived records included).
  template <typename Q>
  explicit PinVector(const std::vector<std::shared_ptr<const Q>>& pins) : PinVector(pins.begin(), pins.end()) {}

  std::size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
  bool empty() const { return size() == 0; }

  const value_type& operator[](std::size_t i) const {
    const auto [chunk, offset] = locate(i);
    return chunks_[chunk]->pins[offset];
  }
  const value_type& at(std::size_t i) const {
    if (i >= size()) throw std::out_of_range("pin position " + std::to_string(i) + " beyond " + std::to_string(size()));
    return (*this)[i];
  }
  const value_type& front() const { return chunks_.front()->pins.front(); }
  const value_type& back() const { return chunks_.back()->pins.back(); }

  const_iterator begin() const { return const_iterator(this, 0, 0, 0); }
  const_iterator end() const { return const_iterator(this, size(), chunks_.size(), 0); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // ---- building ----
  void reserve(std::size_t) {}  // chunks are made as they fill
  void clear() {
    chunks_.clear();
    ends_.clear();
  }
  void push_back(value_type pin) {
    if (chunks_.empty() || chunks_.back()->pins.size() >= kChunk) {
      chunks_.push_back(std::make_shared<Chunk>());
      chunks_.back()->pins.reserve(kChunk);
      ends_.push_back(size());
    }
    writable(chunks_.size() - 1).push_back(std::move(pin));
    ++ends_.back();
  }
  template <typename It>
  void append(It first, It last) {
    for (; first != last; ++first) push_back(*first);
  }
  void set(std::size_t i, value_type pin) {
    const auto [chunk, offset] = locate(i);
    writable(chunk)[offset] = std::move(pin);
  }
  // Before position i (0 to size()).
  void insert(std::size_t i, value_type pin) {
    if (i == size()) {
      push_back(std::move(pin));
      return;
    }
    const auto [chunk, offset] = locate(i);
    auto& pins = writable(chunk);
    pins.insert(pins.begin() + static_cast<std::ptrdiff_t>(offset), std::move(pin));
    for (std::size_t k = chunk; k < ends_.size(); ++k) ++ends_[k];
    if (pins.size() >= 2 * kChunk) split(chunk);
  }
  void pop_back() { erase(size() - 1); }
  void erase(std::size_t i) {
    const auto [chunk, offset] = locate(i);
    auto& pins = writable(chunk);
    pins.erase(pins.begin() + static_cast<std::ptrdiff_t>(offset));
    for (std::size_t k = chunk; k < ends_.size(); ++k) --ends_[k];
    if (pins.empty()) dropChunk(chunk);
  }
  // Removes every pin for which drop(pin) holds, in one pass; chunks without one are kept
  // as they are.
  template <typename Drop>
  void eraseIf(Drop drop) {
    std::size_t removed = 0;
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
      const auto& pins = chunks_[k]->pins;
      if (std::any_of(pins.begin(), pins.end(), [&](const value_type& p) { return drop(p); })) {
        auto& own = writable(k);
        const std::size_t before = own.size();
        std::erase_if(own, [&](const value_type& p) { return drop(p); });
        removed += before - own.size();
      }
      ends_[k] -= removed;
    }
    for (std::size_t k = chunks_.size(); k-- > 0;)
      if (chunks_[k]->pins.empty()) dropChunk(k);
  }
  // Replaces every pin for which swap(pin) gives a record (a non-null value_type), in one
  // pass; chunks where it gives none are kept as they are.
  template <typename Swap>
  void replaceWhere(Swap swap) {
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
      std::vector<value_type>* own = nullptr;
      for (std::size_t o = 0; o < chunks_[k]->pins.size(); ++o) {
        value_type next = swap(chunks_[k]->pins[o]);
        if (!next) continue;
        if (own == nullptr) own = &writable(k);
        (*own)[o] = std::move(next);
      }
    }
  }

  // The same records in the same order (as std::vector compares its pointers).
  friend bool operator==(const PinVector& a, const PinVector& b) {
    return &a == &b || allPairs(a, b, [](const value_type&, const value_type&) { return false; });
  }

  // ---- sharing ----
  // Whether the two lists hold the very same chunks: the same pins, known without a look.
  bool sharesAllWith(const PinVector& other) const { return chunks_ == other.chunks_; }

  // Walks both lists (of one size) side by side and calls same(a, b) for each pair of pins
  // that are not one record, until it answers false. Chunks both hold at the same place are
  // passed over whole. True when every call answered true.
  template <typename Same>
  static bool allPairs(const PinVector& a, const PinVector& b, Same same) {
    if (a.size() != b.size()) return false;
    std::size_t ca = 0, oa = 0, cb = 0, ob = 0;
    while (ca < a.chunks_.size()) {
      const auto& pa = a.chunks_[ca]->pins;
      const auto& pb = b.chunks_[cb]->pins;
      if (oa == 0 && ob == 0 && a.chunks_[ca] == b.chunks_[cb]) {
        ++ca;
        ++cb;
        continue;
      }
      if (pa[oa] != pb[ob] && !same(pa[oa], pb[ob])) return false;
      if (++oa == pa.size()) {
        ++ca;
        oa = 0;
      }
      if (++ob == pb.size()) {
        ++cb;
        ob = 0;
      }
    }
    return true;
  }

  // How many chunks the list holds, and how many of them `other` holds as well: what a copy
  // kept apart from `other` costs.
  std::size_t chunkCount() const { return chunks_.size(); }
  std::size_t chunksSharedWith(const PinVector& other) const {
    std::vector<const void*> theirs;
    theirs.reserve(other.chunks_.size());
    for (const auto& c : other.chunks_) theirs.push_back(c.get());
    std::sort(theirs.begin(), theirs.end());
    std::size_t shared = 0;
    for (const auto& c : chunks_)
      if (std::binary_search(theirs.begin(), theirs.end(), static_cast<const void*>(c.get()))) ++shared;
    return shared;
  }

  // The list in another form, made chunk by chunk: form(pins) gives the chunk's pins in that
  // form, or nullopt when they are in it already (the chunk is then shared as it is).
  // Remembered on every chunk, so that asking again looks at no pin: a program asks for one
  // form only (the records as their text reads back), and only from one thread at a time.
  // nullopt when every chunk is in that form already. What form throws goes through, with
  // nothing made.
  template <typename Form>
  std::optional<PinVector> inForm(Form form) const {
    std::optional<PinVector> out;
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
      const Chunk& chunk = *chunks_[k];
      if (chunk.inForm) continue;
      std::shared_ptr<Chunk> formed = chunk.formed;
      if (!formed) {
        std::optional<std::vector<value_type>> pins = form(chunk.pins);
        if (!pins) {
          chunk.inForm = true;
          continue;
        }
        formed = std::make_shared<Chunk>();
        formed->pins = std::move(*pins);
        formed->inForm = true;
        chunk.formed = formed;
      }
      if (!out) out.emplace(*this);
      out->chunks_[k] = std::move(formed);
    }
    return out;
  }

 private:
  struct Chunk {
    Chunk() = default;
    Chunk(const Chunk& other) : pins(other.pins) {}
    std::vector<value_type> pins;
    // What inForm found out about these pins: they are in the form, or `formed` holds them
    // in it.
    mutable bool inForm = false;
    mutable std::shared_ptr<Chunk> formed;
  };

  // (chunk, offset) of position i, which must lie in the list.
  std::pair<std::size_t, std::size_t> locate(std::size_t i) const {
    // Lists built by appending hold full chunks: the chunk follows from the position.
    std::size_t k = i / kChunk;
    if (k >= ends_.size() || ends_[k] <= i || (k > 0 && ends_[k - 1] > i))
      k = static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), i) - ends_.begin());
    return {k, i - (k == 0 ? 0 : ends_[k - 1])};
  }
  const_iterator at_(std::size_t i) const {
    if (i >= size()) return const_iterator(this, size(), chunks_.size(), 0);
    const auto [chunk, offset] = locate(i);
    return const_iterator(this, i, chunk, offset);
  }

  // The chunk's pins, to be written: copied first when another list holds the chunk too.
  std::vector<value_type>& writable(std::size_t chunk) {
    std::shared_ptr<Chunk>& c = chunks_[chunk];
    if (c.use_count() == 1) {
      // The last other holder may have let go on another thread: see its reads first.
      std::atomic_thread_fence(std::memory_order_acquire);
    } else {
      c = std::make_shared<Chunk>(*c);
    }
    c->inForm = false;
    c->formed.reset();
    return c->pins;
  }
  void split(std::size_t chunk) {
    auto& pins = chunks_[chunk]->pins;
    const std::size_t start = chunk == 0 ? 0 : ends_[chunk - 1];
    const std::size_t half = pins.size() / 2;
    auto second = std::make_shared<Chunk>();
    second->pins.assign(pins.begin() + static_cast<std::ptrdiff_t>(half), pins.end());
    pins.resize(half);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk) + 1, std::move(second));
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(chunk), start + half);
  }
  void dropChunk(std::size_t chunk) {
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk));
    ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(chunk));
  }

  std::vector<std::shared_ptr<Chunk>> chunks_;
  std::vector<std::size_t> ends_;  // ends_[k]: pins in chunks 0..k
};
