// Blocks of up to 64 KiB that have a far address. A new block is all zeros. Any thread.
//
// A shared block lives as long as some process holds it, and its address resolves only in those that do.
// A process holds it by references, which are counted (allocate, get), and by a gift, which is not:
// however often a block is given to a process, one acceptGift() takes the gift over.
// Names start with "\SHAREMEM\"; case does not matter, and '/' is '\'.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/status.h"
#include "platform/far/far.h"
#include "platform/process/process.h"

namespace kova::os {

// How other processes may come by an unnamed block; the other way gives accessDenied.
enum class Sharing : std::uint8_t { gettable = 1, giveable = 2, both = 3 };

// One reference to a shared block. Wherever an address is asked for, any address within the block serves.
class SharedBlock {
 public:
  SharedBlock() = default;

  static Result<SharedBlock> allocate(std::size_t size, Sharing sharing = Sharing::both);  // notEnoughMemory
  static Result<SharedBlock> create(std::string_view name, std::size_t size);              // alreadyExists
  static Result<SharedBlock> open(std::string_view name);                                  // fileNotFound
  static Result<SharedBlock> openOrCreate(std::string_view name, std::size_t size);
  static Result<SharedBlock> get(Far<> address);         // invalidAddress
  static Result<SharedBlock> acceptGift(Far<> address);  // invalidAddress when there is no such gift

  // Takes over a reference that release() gave up; failing that, a gift.
  static Result<SharedBlock> adopt(Far<> address);

  SharedBlock(SharedBlock&& other) noexcept
      : address_(std::exchange(other.address_, 0)), bytes_(std::exchange(other.bytes_, {})) {}
  SharedBlock& operator=(SharedBlock&& other) noexcept {
    std::swap(address_, other.address_);
    std::swap(bytes_, other.bytes_);
    return *this;
  }
  ~SharedBlock() {
    if (address_ != 0) free();
  }

  Status giveTo(ProcessId process) const;  // invalidProcess
  void free();

  // Leaves the reference standing, until it is adopted or freed by address or the process ends.
  Far<> release() {
    bytes_ = {};
    return Far<>(std::exchange(address_, 0));
  }

  template <class T = Byte>
  [[nodiscard]] Far<T> address() const {
    return Far<T>(address_);
  }
  [[nodiscard]] Bytes bytes() const { return bytes_; }

  // The record at its start; null when the block is too short.
  template <Record T>
  [[nodiscard]] T* as() const {
    return recordIn<T>(bytes_);
  }

  explicit operator bool() const { return address_ != 0; }

 private:
  static Result<SharedBlock> held(Result<std::uint32_t> handle);

  std::uint32_t address_ = 0;
  Bytes bytes_;
};

// The same for a block that this process holds and knows only by its address. freeShared drops one
// reference, or the gift when there is no reference.
Status giveShared(Far<> address, ProcessId process);
Status freeShared(Far<> address);

// Whether the address lies in the shared range. An address that came from another process and does not
// must not be resolved: it could name something that this process has lent.
bool isShared(Far<> address);

// The far address of a byte of a shared block that this process holds, or null.
Far<> sharedAddressOf(const void* memory);

// Memory of this process alone.
class PrivateBlock {
 public:
  PrivateBlock() = default;
  static Result<PrivateBlock> allocate(std::size_t size);

  template <class T = Byte>
  [[nodiscard]] Far<T> address() const {
    return loan_.address<T>();
  }
  [[nodiscard]] Bytes bytes() const { return address().reach(); }

  template <Record T>
  [[nodiscard]] T* as() const {
    return recordIn<T>(bytes());
  }

  explicit operator bool() const { return static_cast<bool>(loan_); }

  PrivateBlock(PrivateBlock&&) = default;
  PrivateBlock& operator=(PrivateBlock&& other) noexcept {
    memory_.swap(other.memory_);
    loan_ = std::move(other.loan_);
    return *this;
  }

 private:
  std::vector<Byte> memory_;
  Loan loan_;
};

}  // namespace kova::os
