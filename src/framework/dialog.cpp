#include "framework/dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "framework/app.h"
#include "framework/resource_bytes.h"
#include "framework/template_parse.h"

namespace fw {

namespace {

// The dialog being created on this thread: bound to its window at the first message
// its dialog procedure sees (WM_SETFONT for DS_SETFONT templates, else WM_INITDIALOG).
thread_local CDialog* t_creating = nullptr;

HWND TopLevel(HWND hwnd) {
    while (hwnd && (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
        hwnd = ::GetParent(hwnd);
    return hwnd;
}

// The owner of a modal dialog: the given parent's top-level window; without a parent,
// the popup the main window's top-level window last activated (the main window itself
// when it has none), so a dialog opened from an owned window stays above that window.
HWND ModalOwner(CWnd* parent) {
    if (parent && parent->m_hWnd) return TopLevel(parent->m_hWnd);
    CWnd* main = AfxGetMainWnd();
    HWND owner = TopLevel(main ? main->m_hWnd : nullptr);
    return owner ? ::GetLastActivePopup(owner) : nullptr;
}

} // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd || !dx || !dx->m_pDlgWnd) return;
    CDialog& dialog = *dx->m_pDlgWnd;
    ControlHost* host = GetControlHost();
    if (COleControlSite* site = host ? host->FindSite(dialog, id) : nullptr) {
        control.m_pCtrlSite = site;
        if (HWND hwnd = host->SiteWindow(site)) control.SubclassWindow(hwnd);
        return;
    }
    control.SubclassWindow(::GetDlgItem(dialog.m_hWnd, id));
}

// ---------------------------------------------------------------------------------------------

// The template items cut out for the window to create (m_itemsPlacedByWindow).
struct CDialog::CutItems {
    HINSTANCE module = nullptr;
    std::vector<DWORD> copy; // the template without them; DWORD storage keeps it aligned
    std::vector<occ::TemplateControl> items;
    std::vector<bool> made;
};

namespace {

// The predefined classes a template names by ordinal.
const wchar_t* OrdinalClassName(std::uint16_t ordinal) {
    switch (ordinal) {
    case 0x0080:
        return L"Button";
    case 0x0081:
        return L"Edit";
    case 0x0082:
        return L"Static";
    case 0x0083:
        return L"ListBox";
    case 0x0084:
        return L"ScrollBar";
    case 0x0085:
        return L"ComboBox";
    default:
        return nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

FW_IMPLEMENT_DYNAMIC(CDialog, CWnd)
FW_IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

FW_MESSAGE_MAP(CDialog, CWnd) = {
    map::Message<WM_INITDIALOG, &CDialog::HandleInitDialog>(),
    map::Command<IDOK, &CDialog::OnOkCommand>(),
    map::Command<IDCANCEL, &CDialog::OnCancelCommand>(),
};

LRESULT CDialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    const LRESULT result = CWnd::WindowProc(msg, wp, lp);
    // The controls go after every handler of WM_DESTROY has run, whichever took it.
    if (ControlHost* host = GetControlHost(); msg == WM_DESTROY && host) host->DestroyContainer(*this);
    return result;
}

CDialog::CDialog() = default;
CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}
CDialog::~CDialog() = default;

HWND CDialog::CreateFromTemplate(HWND owner) {
    HINSTANCE module = AfxGetResourceHandle();
    const std::span<const BYTE> bytes = ResourceBytes(module, MAKEINTRESOURCEW(5) /*RT_DIALOG*/, m_nIDHelp);
    auto* tmpl = reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
    if (!tmpl) return nullptr;
    std::size_t size = bytes.size();

    // The items the window places itself come out first, then the ActiveX items (created in
    // WM_INITDIALOG, before OnInitDialog).
    m_cutItems.reset();
    if (!m_itemsPlacedByWindow.empty()) tmpl = CutItemsPlacedByWindow(module, tmpl, size);
    m_occState.reset();
    if (ControlHost* host = GetControlHost())
        tmpl = host->PreCreateDialog(module, m_nIDHelp, tmpl, size, m_occState);
    if (m_bShowsItself) tmpl = WithoutVisibleStyle(tmpl, size);
    m_bInitFailed = false;
    CDialog* outer = std::exchange(t_creating, this);
    HWND hwnd =
        ::CreateDialogIndirectParamW(module, tmpl, owner, &StaticDialogProc, reinterpret_cast<LPARAM>(this));
    t_creating = outer;
    if (hwnd && m_bInitFailed) {
        ::DestroyWindow(hwnd);
        hwnd = nullptr;
    }
    return hwnd;
}

INT_PTR CALLBACK CDialog::StaticDialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (t_creating && !FromHandlePermanent(hwnd)) {
        CDialog* dialog = std::exchange(t_creating, nullptr);
        dialog->SubclassWindow(hwnd);
        // From now on every message goes through the tables first; this one is
        // already on its way through the dialog manager.
        if (msg == WM_INITDIALOG) return RouteMessage(dialog, hwnd, msg, wp, lp);
    }
    return FALSE;
}

// The dialog manager shows a template with WS_VISIBLE once WM_INITDIALOG has returned,
// whatever the dialog's code did meanwhile; a copy without it leaves the showing to the code.
const DLGTEMPLATE* CDialog::WithoutVisibleStyle(const DLGTEMPLATE* tmpl, std::size_t size) {
    // The style is the first DWORD of a plain template and the fourth of an extended one.
    const auto* words = reinterpret_cast<const WORD*>(tmpl);
    const std::size_t styleAt = words[0] == 1 && words[1] == 0xFFFF ? 12 : 0;
    if (size < styleAt + sizeof(DWORD)) return tmpl;
    DWORD style = 0;
    std::memcpy(&style, reinterpret_cast<const std::uint8_t*>(tmpl) + styleAt, sizeof(style));
    if (!(style & WS_VISIBLE)) return tmpl;
    try {
        std::vector<DWORD> copy((size + 3) / 4, 0);
        std::memcpy(copy.data(), tmpl, size);
        style &= ~static_cast<DWORD>(WS_VISIBLE);
        std::memcpy(reinterpret_cast<std::uint8_t*>(copy.data()) + styleAt, &style, sizeof(style));
        m_hiddenTemplate = std::move(copy);
        return reinterpret_cast<const DLGTEMPLATE*>(m_hiddenTemplate.data());
    } catch (...) {
        return tmpl; // out of memory: shown at the end of creation, as the template says
    }
}

const DLGTEMPLATE* CDialog::CutItemsPlacedByWindow(HINSTANCE module, const DLGTEMPLATE* tmpl,
                                                   std::size_t& size) {
    // Only what CreateTemplateItem can make as the dialog manager would: a named or
    // predefined class, a text rather than a resource id. The rest stays in the template.
    const auto placedByWindow = [this](const occ::TemplateControl& item) {
        const bool makeable = item.className.empty() ? OrdinalClassName(item.classOrdinal) != nullptr
                                                     : !item.className.starts_with(u'{');
        return makeable && item.titleOrdinal == 0 &&
               std::find(m_itemsPlacedByWindow.begin(), m_itemsPlacedByWindow.end(), item.id) !=
                   m_itemsPlacedByWindow.end();
    };
    try {
        occ::TemplateSplit split;
        if (!occ::SplitTemplateItems(
                reinterpret_cast<const std::uint8_t*>(tmpl), size, placedByWindow, split))
            return tmpl;
        auto cut = std::make_unique<CutItems>();
        cut->module = module;
        cut->copy.assign((split.copy.size() + 3) / 4, 0);
        std::copy(split.copy.begin(), split.copy.end(), reinterpret_cast<std::uint8_t*>(cut->copy.data()));
        cut->items = std::move(split.controls);
        cut->made.assign(cut->items.size(), false);
        size = split.copy.size();
        m_cutItems = std::move(cut);
        return reinterpret_cast<const DLGTEMPLATE*>(m_cutItems->copy.data());
    } catch (...) {
        return tmpl; // out of memory: the dialog manager makes them all, as in the template
    }
}

HWND CDialog::CreateTemplateItem(UINT id, const RECT& place, DWORD remove, DWORD add) {
    if (!m_cutItems || !m_hWnd) return nullptr;
    CutItems& cut = *m_cutItems;
    std::size_t i = 0;
    while (i < cut.items.size() && (cut.items[i].id != id || cut.made[i]))
        ++i;
    if (i == cut.items.size()) return nullptr;
    const occ::TemplateControl& item = cut.items[i];
    const std::wstring className(item.className.begin(), item.className.end());
    const wchar_t* classArg = className.empty() ? OrdinalClassName(item.classOrdinal) : className.c_str();
    if (!classArg) return nullptr;
    const std::wstring title(item.title.begin(), item.title.end());
    // As the dialog manager makes a control: no WM_PARENTNOTIFY, the dialog's font after.
    HWND hwnd = ::CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY,
                                  classArg,
                                  title.c_str(),
                                  (item.style & ~remove) | add,
                                  place.left,
                                  place.top,
                                  place.right - place.left,
                                  place.bottom - place.top,
                                  m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)),
                                  cut.module,
                                  nullptr);
    if (!hwnd) return nullptr;
    cut.made[i] = true;
    if (const LRESULT font = ::SendMessageW(m_hWnd, WM_GETFONT, 0, 0))
        ::SendMessageW(hwnd, WM_SETFONT, static_cast<WPARAM>(font), 0);
    return hwnd;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    ControlHost* host = GetControlHost();
    if (host && !host->CreateDialogControls(*this, m_occState.get())) {
        m_bInitFailed = true;
        return FALSE;
    }
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() { return UpdateData(); }

BOOL CDialog::UpdateData() {
    CDataExchange dx(this);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::OnOK() {
    UpdateData();
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

INT_PTR CDialog::DoModal() {
    HWND owner = ModalOwner(m_pParentWnd);
    const bool disableOwner = owner && ::IsWindowEnabled(owner);
    if (disableOwner) ::EnableWindow(owner, FALSE);

    m_bModal = true;
    m_bContinueModal = true;
    m_nModalResult = -1;
    if (CreateFromTemplate(owner)) {
        // A dialog that shows itself may have been hidden on purpose during its creation (the
        // login window, when a game address came meanwhile): the run leaves it as it is.
        if (m_bContinueModal && !m_bShowsItself && !::IsWindowVisible(m_hWnd))
            ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
        PumpMessagesWhile([this] { return m_bContinueModal && m_hWnd; });
        // Hide before the owner is enabled again, so activation returns to the owner.
        if (m_hWnd)
            ::SetWindowPos(m_hWnd,
                           nullptr,
                           0,
                           0,
                           0,
                           0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (disableOwner) ::EnableWindow(owner, TRUE);
    if (owner && ::IsWindow(owner) && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    if (m_hWnd) ::DestroyWindow(m_hWnd);
    m_bModal = false;
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDHelp = templateId;
    m_pParentWnd = parent;
    HWND owner = parent ? parent->m_hWnd : nullptr;
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        owner = main ? main->m_hWnd : nullptr;
    }
    return CreateFromTemplate(owner) != nullptr;
}

void CDialog::EndDialog(int result) {
    if (m_bModal) {
        m_nModalResult = result;
        m_bContinueModal = false;
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0); // wake the modal loop
        return;
    }
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
    if (ControlHost* host = GetControlHost(); host && host->PreTranslateInput(*this, msg)) return TRUE;
    return ::IsDialogMessageW(m_hWnd, msg);
}

} // namespace fw
