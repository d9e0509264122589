#include "platform/sdl/x11/x11_key_catcher.h"

#include <X11/Xlibint.h>

#include <cstdlib>

namespace stakblok {
namespace {

// The number of the catcher's entry among the display's extension data: real extensions have
// numbers from 1 up.
constexpr int kCatcherEntry = -0x4B43;

// The entry's own storage is the catcher's: Xlib frees only the entry when the display closes.
int KeepPrivate(XExtData*) {
  return 0;
}

XExtData** EntriesOf(Display* display) {
  XEDataObject object;
  object.display = display;
  return XEHeadOfExtensionList(object);
}

}  // namespace

X11KeyCatcher::X11KeyCatcher(Display* display, Window window) : display_(display), window_(window) {
  XExtData* entry = XFindOnExtensionList(EntriesOf(display), kCatcherEntry);
  if (entry == nullptr) {
    entry = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));  // Xlib frees it
    if (entry == nullptr) {
      return;
    }
    entry->number = kCatcherEntry;
    entry->free_private = KeepPrivate;
    XAddToExtensionList(EntriesOf(display), entry);
  }
  entry->private_data = reinterpret_cast<XPointer>(this);
  pressConverter_ = XESetWireToEvent(display, KeyPress, Convert);
  releaseConverter_ = XESetWireToEvent(display, KeyRelease, Convert);
}

X11KeyCatcher::~X11KeyCatcher() {
  if (pressConverter_ == nullptr) {
    return;
  }
  XESetWireToEvent(display_, KeyPress, pressConverter_);
  XESetWireToEvent(display_, KeyRelease, releaseConverter_);
  XFindOnExtensionList(EntriesOf(display_), kCatcherEntry)->private_data = nullptr;
}

X11KeyCatcher* X11KeyCatcher::Of(Display* display) {
  XExtData* entry = XFindOnExtensionList(EntriesOf(display), kCatcherEntry);
  return reinterpret_cast<X11KeyCatcher*>(entry->private_data);
}

Bool X11KeyCatcher::Convert(Display* display, XEvent* event, xEvent* wire) {
  X11KeyCatcher& catcher = *Of(display);
  const Converter own =
      (wire->u.u.type & 0x7F) == KeyPress ? catcher.pressConverter_ : catcher.releaseConverter_;
  if (own(display, event, wire) == False) {
    return False;
  }
  if (!catcher.catching_ || event->xkey.window != catcher.window_) {
    return True;
  }
  catcher.caught_.push_back(*event);
  return False;  // not in the display's queue
}

bool X11KeyCatcher::Take(XEvent& event) {
  if (caught_.empty()) {
    return false;
  }
  event = caught_.front();
  caught_.pop_front();
  return true;
}

}  // namespace stakblok
