/*
 * Builds condition trees out of immutable shared nodes and prints them. Each factory moves its
 * parts into one node through allocate_shared; the memory comes from the current thread's list of
 * freed blocks when it has one, and goes back to the list of whichever thread drops the last
 * reference. Describe walks the tree recursively.
 */
#include "xbase/sql/condition.h"

#include <new>
#include <vector>

namespace xbase {

namespace {

// Node memory kept for reuse by the thread that freed it: a filter replaced once per
// parent record builds and drops the same few nodes every time. A thread keeps a few
// hundred blocks at most and frees them when it ends.
template <typename T>
struct RecycledAllocator {
  using value_type = T;
  RecycledAllocator() = default;
  // allocate_shared rebinds the allocator to an internal type that holds the node and its
  // reference counts together, so T in allocate is that type, not Node.
  template <typename U>
  RecycledAllocator(const RecycledAllocator<U>&) {}

  struct FreeBlocks {
    ~FreeBlocks() {
      for (void* block : blocks) ::operator delete(block);
    }
    std::vector<void*> blocks;
  };
  // Each T has its own list per thread, so a block taken from it fits exactly one T and no lock is
  // needed.
  static std::vector<void*>& Blocks() {
    thread_local FreeBlocks free;
    return free.blocks;
  }
  T* allocate(std::size_t n) {
    auto& blocks = Blocks();
    if (n == 1 && !blocks.empty()) {
      void* p = blocks.back();
      blocks.pop_back();
      return static_cast<T*>(p);
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) {
    constexpr std::size_t kKeptBlocks = 256;
    auto& blocks = Blocks();
    if (n == 1 && blocks.size() < kKeptBlocks) {
      blocks.push_back(p);
      return;
    }
    ::operator delete(p);
  }
  // Any instance may free another's blocks, since they all come from the global operator new.
  template <typename U>
  bool operator==(const RecycledAllocator<U>&) const { return true; }
};

}  // namespace

std::string_view CompareOpText(CompareOp op) {
  switch (op) {
    case CompareOp::kEqual: return "=";
    case CompareOp::kNotEqual: return "<>";
    case CompareOp::kLess: return "<";
    case CompareOp::kGreater: return ">";
    case CompareOp::kLessEqual: return "<=";
    case CompareOp::kGreaterEqual: return ">=";
  }
  return "?";
}

Condition Condition::MakeCompare(std::string&& field, CompareOp op, Value&& value,
                                 std::string&& parameter, std::size_t position) {
  return Condition(std::allocate_shared<const Node>(RecycledAllocator<Node>(), std::move(field), op,
                                                    std::move(value), std::move(parameter), position));
}

// Operands are not simplified: joining an empty Condition with a = 'x' still makes a kAnd node,
// described as (TRUE AND a = 'x').
Condition Condition::And(Condition left, Condition right) {
  return Condition(std::allocate_shared<const Node>(RecycledAllocator<Node>(), Kind::kAnd, std::move(left),
                                                    std::move(right)));
}

Condition Condition::Or(Condition left, Condition right) {
  return Condition(std::allocate_shared<const Node>(RecycledAllocator<Node>(), Kind::kOr, std::move(left),
                                                    std::move(right)));
}

// The unused right child is an empty Condition, whose null node costs no allocation.
Condition Condition::Not(Condition operand) {
  return Condition(std::allocate_shared<const Node>(RecycledAllocator<Node>(), Kind::kNot, std::move(operand),
                                                    Condition()));
}

// AND and OR bring their own parentheses, so the grouping shows without precedence rules. NOT adds
// none: a negated comparison reads NOT a = 'x'.
std::string Condition::Describe() const {
  switch (kind()) {
    case Kind::kAll:
      return "TRUE";
    case Kind::kCompare: {
      const Operand& o = operand();
      std::string rhs = o.IsParameter() ? ":" + o.parameter : o.value.Describe();
      return field() + " " + std::string(CompareOpText(op())) + " " + rhs;
    }
    case Kind::kAnd:
    case Kind::kOr: {
      std::string out = "(";
      out += left().Describe();
      out += kind() == Kind::kAnd ? " AND " : " OR ";
      out += right().Describe();
      out += ")";
      return out;
    }
    case Kind::kNot:
      return "NOT " + left().Describe();
  }
  return {};
}

}  // namespace xbase
