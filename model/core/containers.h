// Owning pointer lists of the data model and the merge sort used for depth ordering.
#pragma once

#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "model/core/record_pool.h"

// Untyped growable array of pointers. Copying copies the pointers only; it never owns them.
class baseVector {
  public:
    baseVector() = default;
    baseVector(const baseVector& src) { assignPointers(src); }
    baseVector& operator=(const baseVector& src) {
        if (this != &src) {
            erase_all();
            assignPointers(src);
        }
        return *this;
    }
    ~baseVector() { freeSlots(first); }

    size_t size() const { return static_cast<size_t>(last - first); }
    size_t capacity() const { return static_cast<size_t>(end_ - first); }
    bool empty() const { return first == last; }
    void** data() { return first; }
    void* const* data() const { return first; }

    void push_back_ptr(void* p) {
        if (last == end_) grow(size() + 1);
        *last++ = p;
    }
    // Inserts n pointers before position pos.
    void insert_ptrs(size_t pos, void* const* src, size_t n) {
        if (n == 0) return;
        size_t used = size();
        if (used + n > capacity()) grow(used + n);
        std::memmove(first + pos + n, first + pos, (used - pos) * sizeof(void*));
        std::memcpy(first + pos, src, n * sizeof(void*));
        last += n;
    }
    // Removes slots [from, to) without deleting what they point at.
    void erase_ptrs(size_t from, size_t to) {
        if (to <= from) return;
        std::memmove(first + from, first + to, (size() - to) * sizeof(void*));
        last -= (to - from);
    }
    void erase_all() { last = first; }
    // Exchanges the slots of two lists (a typed list only with one of its own type).
    void swapSlots(baseVector& other) {
        std::swap(first, other.first);
        std::swap(last, other.last);
        std::swap(end_, other.end_);
    }
    // Room for n pointers in all, exactly unless that would grow by less than doubling.
    void reserve(size_t n) {
        if (n > capacity()) setCapacity(n > 2 * capacity() ? n : 2 * capacity());
    }

  protected:
    void** first = nullptr;
    void** last = nullptr;
    void** end_ = nullptr;

  private:
    // Short lists (most of a model's: neighbours, faces, vertices) live in the
    // record pool; long ones in the heap, where realloc can move them without copying.
    static void** allocSlots(size_t n) {
        void* p = recordPool::allocate(n * sizeof(void*));
        if (!p) p = std::malloc(n * sizeof(void*));
        if (!p) throw std::bad_alloc();
        return static_cast<void**>(p);
    }
    static void freeSlots(void** p) {
        if (!recordPool::release(p)) std::free(p);
    }
    void grow(size_t need) {
        // a first block of four: most lists of a model hold three to six
        size_t cap = capacity() ? capacity() * 2 : 4;
        while (cap < need) cap *= 2;
        setCapacity(cap);
    }
    void setCapacity(size_t cap) {
        size_t used = size();
        void** p;
        if (first && cap * sizeof(void*) > recordPool::kLargest && !recordPool::owns(first)) {
            p = static_cast<void**>(std::realloc(first, cap * sizeof(void*)));
            if (!p) throw std::bad_alloc();
        } else {
            p = allocSlots(cap);
            if (used) std::memcpy(p, first, used * sizeof(void*));
            freeSlots(first);
        }
        first = p;
        last = p + used;
        end_ = p + cap;
    }
    void assignPointers(const baseVector& src) {
        size_t n = src.size();
        if (n) {
            first = allocSlots(n);
            std::memcpy(first, src.first, n * sizeof(void*));
        }
        last = first + n;
        end_ = first + n;
    }
};

// Typed pointer list. The owning variants below delete their elements; a plain
// objVector used as a second, non-owning view must be emptied with erase_all()
// by its holder before it is destroyed.
template <class T>
class ptrVector : public baseVector {
  public:
    T*& operator[](size_t i) { return reinterpret_cast<T**>(first)[i]; }
    T* operator[](size_t i) const { return reinterpret_cast<T* const*>(first)[i]; }
    T* at(size_t i) const { return i < size() ? (*this)[i] : nullptr; }
    T* back() const { return (*this)[size() - 1]; }
    T** begin() { return reinterpret_cast<T**>(first); }
    T** end() { return reinterpret_cast<T**>(last); }
    T* const* begin() const { return reinterpret_cast<T* const*>(first); }
    T* const* end() const { return reinterpret_cast<T* const*>(last); }
    void push_back(T* p) { push_back_ptr(p); }
    void erase(size_t from, size_t to) { erase_ptrs(from, to); }
    void insert(size_t pos, T* const* src, size_t n) { insert_ptrs(pos, (void* const*)src, n); }
};

// Owns single objects allocated with new.
template <class T>
class objVector : public ptrVector<T> {
  public:
    objVector() = default;
    objVector(const objVector& src) : ptrVector<T>(src) {}  // copy owns nothing
    objVector& operator=(const objVector&) = delete;
    ~objVector() { clear(); }
    // Deletes every non-null element, then empties the list (capacity kept).
    void clear() {
        for (T* p : *this) delete p;
        this->erase_all();
    }
    // Exchanges the elements of two lists, each then owning the other's.
    void swap(objVector& other) { this->swapSlots(other); }
    // Deletes the elements of slots [from, to) and removes the slots.
    void remove(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) delete (*this)[i];
        this->erase(from, to);
    }
};

// Owns arrays allocated with new[]; T is the pointer type, e.g. aryVector<float*>.
template <class T>
class aryVector : public baseVector {
  public:
    using Elem = typename std::remove_pointer<T>::type;
    aryVector() = default;
    aryVector(const aryVector&) = delete;
    aryVector& operator=(const aryVector&) = delete;
    ~aryVector() { clear(); }
    T& operator[](size_t i) { return reinterpret_cast<T*>(first)[i]; }
    T operator[](size_t i) const { return reinterpret_cast<T const*>(first)[i]; }
    T* begin() { return reinterpret_cast<T*>(first); }
    T* end() { return reinterpret_cast<T*>(last); }
    const T* begin() const { return reinterpret_cast<const T*>(first); }
    const T* end() const { return reinterpret_cast<const T*>(last); }
    void push_back(T p) { push_back_ptr(p); }
    void erase(size_t from, size_t to) { erase_ptrs(from, to); }
    void clear() {
        for (T p : *this)
            if (!recordPool::release(p)) delete[] p;
        erase_all();
    }
};

// Top-down merge sort of a[lo..hi] (inclusive) whose second half is merged in
// reverse, so each half is the other's sentinel. Not stable: four equal keys
// X1..X4 come out X1, X2, X4, X3. aux must hold at least hi + 1 pointers.
void MergeSort(void** a, void** aux, long lo, long hi, bool (*less)(void*, void*));
