// LINE's X and Y written as expressions over whole arrays (Y=V * 0.5)
// take the whole result, as the right side of an assignment takes it: the
// statement's passes each add the element they made, and the call is made
// once, at the last pass, with a temporary array of those elements in
// place of the pass's value. The expression path (`postfix.cpp`) and the
// word path (`assign.cpp`) gather alike; each names an option's place in
// its own list (an index of the call's list, a cell of the operand stack).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace exec::wholeoptions {

// The option (a keyword number of LINE's list) takes an array.
bool takesarray(std::int32_t kw);
// The value of the last Y in a call's list of keyword and value pairs (the
// value a running function plot draws its next point from), 0 none.
std::int32_t lastyvalue(std::span<const std::int32_t> args);

// A temporary numeric array above `iresult` holding the values (its header,
// rows and columns, in its first cell and the elements after it);
// `iresult` names the fresh temporary after it. Its symbol, 0 when the
// stores have no room.
std::int32_t temparray(std::span<const double> values);
// The array's cells are plain temporaries again.
void droparray(std::int32_t head);

struct Option {
  std::int32_t place = 0;
  std::vector<double> values;
};

// The options that run over the passes and the values gathered so far.
struct Gather {
  std::vector<Option> options;

  bool empty() const { return options.empty(); }
  void clear() { options.clear(); }
  void note(std::int32_t place) { options.push_back({place, {}}); }
  // The pass's value of each option (`slot(place)` is its cell).
  template <class Slot>
  void take(Slot slot) {
    for (Option& o : options) o.values.push_back(cellvalue(slot(o.place)));
  }
  // The last pass: each option's cell becomes its array's. False when the
  // stores have no room.
  template <class Slot>
  bool make(Slot slot) {
    for (Option& o : options) {
      const std::int32_t head = temparray(o.values);
      if (head == 0) return false;
      slot(o.place) = head;
    }
    return true;
  }
  // After the call: the arrays are given back and the gathering ends.
  template <class Slot>
  void release(Slot slot) {
    for (const Option& o : options) droparray(slot(o.place));
    options.clear();
  }

 private:
  static double cellvalue(std::int32_t cell);
};

}  // namespace exec::wholeoptions
