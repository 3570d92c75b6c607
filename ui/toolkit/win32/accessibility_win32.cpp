// Accessible names through the system's accessibility property service (oleacc): a screen
// reader that asks a control for its name gets the one the window gave it, not whatever static
// text happens to stand before it.

#include <string>

#include "base/windows1252.h"
#include "platform/windows/system_library.h"
#include "ui/toolkit/win32/win32_peer.h"
// After windows.h, which they need.
#include <oleacc.h>
#include <unknwn.h>

namespace tessaly::win32 {

namespace {

// From oleacc.h; spelled out here so that nothing binds the program to oleacc.dll at load time.
constexpr CLSID kClsidAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kIidAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr IID kIidClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kPropIdAccName = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};

// The service object, made once from oleacc.dll of the system folder (its class factory taken
// straight from that file, so no registration elsewhere can put another DLL in its place) and
// kept for the life of the process. Null when the system has none.
IAccPropServices* PropertyServices() {
  static IAccPropServices* const services = []() -> IAccPropServices* {
    HMODULE oleacc = LoadSystemLibrary("OLEACC.DLL");
    if (oleacc == nullptr) return nullptr;
    using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    const auto get_class_object = reinterpret_cast<GetClassObjectFn>(
        reinterpret_cast<void*>(GetProcAddress(oleacc, "DllGetClassObject")));
    if (get_class_object == nullptr) return nullptr;
    IClassFactory* factory = nullptr;
    if (FAILED(get_class_object(kClsidAccPropServices, kIidClassFactory,
                                reinterpret_cast<void**>(&factory))) ||
        factory == nullptr) {
      return nullptr;
    }
    IAccPropServices* made = nullptr;
    const HRESULT result =
        factory->CreateInstance(nullptr, kIidAccPropServices, reinterpret_cast<void**>(&made));
    factory->Release();
    return SUCCEEDED(result) ? made : nullptr;
  }();
  return services;
}

}  // namespace

void Win32Peer::HandAccessibleName(const std::string& name) {
  accessible_name_held_ = false;
  IAccPropServices* services = PropertyServices();
  if (services == nullptr || hwnd() == nullptr) return;
  if (name.empty()) {
    MSAAPROPID props[] = {kPropIdAccName};
    services->ClearHwndProps(hwnd(), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, props, 1);
    return;
  }
  // Window texts are Windows-1252, as every text of the backend; wchar_t is UTF-16 on Windows.
  const std::u16string wide = Utf16FromWindows1252(name);
  accessible_name_held_ = SUCCEEDED(
      services->SetHwndPropStr(hwnd(), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                               kPropIdAccName, reinterpret_cast<const wchar_t*>(wide.c_str())));
}

}  // namespace tessaly::win32
