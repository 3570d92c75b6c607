#include "tests/lab/window/paint_probe.h"

#include "platform/clock.h"
#include "ui/toolkit/win32/native.h"

namespace tessaly::lab {

namespace {

constexpr UINT_PTR kProbeId = 0x7E61;

}  // namespace

struct PaintProbe::Backend {
  HWND hwnd = nullptr;
  UINT_PTR timer = 0;
  std::vector<std::uint32_t> paints;

  static LRESULT CALLBACK NotePaints(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR /*id*/, DWORD_PTR data) {
    if (message == WM_PAINT) {
      reinterpret_cast<Backend*>(data)->paints.push_back(SystemClock().TickCount());
    }
    return DefSubclassProc(window, message, wparam, lparam);
  }

  // WM_TIMER of the thread's timer: the control is invalidated, so a WM_PAINT follows.
  static Backend*& Current() {
    static Backend* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND /*window*/, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/) {
    if (Current() != nullptr) InvalidateRect(Current()->hwnd, nullptr, FALSE);
  }
};

PaintProbe::PaintProbe(const TControl& control) : backend_(std::make_unique<Backend>()) {
  backend_->hwnd = win32::NativeWindow(control);
  SetWindowSubclass(backend_->hwnd, Backend::NotePaints, kProbeId,
                    reinterpret_cast<DWORD_PTR>(backend_.get()));
  Backend::Current() = backend_.get();
  backend_->timer = SetTimer(nullptr, 0, 10, Backend::Tick);
}

PaintProbe::~PaintProbe() {
  KillTimer(nullptr, backend_->timer);
  Backend::Current() = nullptr;
  RemoveWindowSubclass(backend_->hwnd, Backend::NotePaints, kProbeId);
}

std::vector<std::uint32_t> PaintProbe::Paints() const {
  return backend_->paints;
}

}  // namespace tessaly::lab
