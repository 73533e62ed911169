#pragma once
// Chooses the over record for a map point: which pin and handle a press would take.

#include <cstddef>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_over.h"
#include "core/main_state.h"
#include "core/pin_lookup.h"

// Selection membership by identity, asked once per pin on every hover and every drag frame.
// A small selection is searched linearly; a large one (a band over thousands of pins) is put
// into a hashed lookup once, so a pass over all pins stays linear in the pin count.
class SelectionLookup {
 public:
  explicit SelectionLookup(const PinList& sel);
  bool contains(const Pin* pin) const;
  bool empty() const { return sel_.empty(); }

 private:
  static constexpr std::size_t kLinearLimit = 16;
  const PinList& sel_;
  PinLookup set_;
};

class ObjOverFunc {
 public:
  ObjOverFunc() = delete;

  // Selected pins rank before the others. Within a rank, a pin whose outline holds pt wins
  // over one whose handle area only reaches it, else the nearest handle; objList order breaks
  // ties. With no handle under pt: an ObjSelectOver with the arrow cursor.
  // Never returns nullptr.
  static ObjOverPtr onPointerHover(Point pt, const CenterResource& resource, const ObjList& objList,
                                   const PinList& selPinList, const Maper& maper);
};
