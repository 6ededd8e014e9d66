; Setup program of QorviSolvane. It installs the launcher for all users into Program
; Files, with a Start-menu shortcut, an optional desktop shortcut, an uninstaller and
; the entry under installed programs; the uninstaller removes exactly those.
;
; Built by the CMake target "setup" (installer/CMakeLists.txt):
;   makensis -DLAUNCHER_EXE=<QorviSolvane.exe> -DLAUNCHER_ICON=<launcher.ico> -DSETUP_EXE=<out>
;            -DBUILD_SETTINGS=<build-settings.nsh> QorviSolvane.nsi
; Command line of the setup program: /S silent, /NODESKTOP no desktop shortcut,
; /D=<folder> (last, unquoted) another installation folder. Uninstaller: /S silent.

Unicode true
SetCompressor /SOLID lzma
ManifestDPIAware true
; Only the setup program asks for elevation; the launcher runs as the invoking user.
RequestExecutionLevel admin

!ifndef LAUNCHER_EXE | LAUNCHER_ICON | SETUP_EXE | BUILD_SETTINGS
  !error "define LAUNCHER_EXE, LAUNCHER_ICON, SETUP_EXE and BUILD_SETTINGS"
!endif
; PRODUCT_NAME and COMPANY_NAME of the version information; SIGN_COMMAND when the build signs.
!include "${BUILD_SETTINGS}"

; The version is the one in the executable's version resource.
!getdllversion "${LAUNCHER_EXE}" LAUNCHER_VERSION_
!define VERSION "${LAUNCHER_VERSION_1}.${LAUNCHER_VERSION_2}.${LAUNCHER_VERSION_3}.${LAUNCHER_VERSION_4}"
!define PRODUCT "QorviSolvane"
!define EXE_NAME "QorviSolvane.exe"
!define UNINSTALLER "uninstall.exe"
!define LINK_NAME "QorviSolvane.lnk"
; Position 0: the executable's only icon group, 128.
!define LINK_ICON 0
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; Set in the uninstall key when this setup made the desktop shortcut.
!define DESKTOP_FLAG "DesktopShortcut"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

Name "${PRODUCT}"
OutFile "${SETUP_EXE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
; An upgrade goes where the installed copy is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "${LAUNCHER_ICON}"
!define MUI_UNICON "${LAUNCHER_ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${COMPANY_NAME}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${PRODUCT_NAME} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "Copyright (C) ${COMPANY_NAME}"

; A signing build signs the uninstaller before it is packed, then the finished setup program
; (the launcher inside was signed when it was linked). A failed signature fails the build.
!ifdef SIGN_COMMAND
  !if ${NSIS_PACKEDVERSION} < 0x03008000
    !error "signing the uninstaller (!uninstfinalize) needs NSIS 3.08 or later"
  !endif
  !uninstfinalize '"${SIGN_COMMAND}" "%1"' = 0
  !finalize '"${SIGN_COMMAND}" "%1"' = 0
!endif

; RemoveLauncherOrQuit <folder>: deletes the launcher there; while it runs, Windows keeps
; the file, and setup ends with exit code 2 before it has changed anything.
!macro RemoveLauncherOrQuit folder
  Delete "${folder}\${EXE_NAME}"
  ${If} ${FileExists} "${folder}\${EXE_NAME}"
    MessageBox MB_ICONSTOP "${PRODUCT} 正在运行，请关闭后再安装。" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
!macroend

Section "${PRODUCT} 登录器" SecMain
  SectionIn RO
  ; A running launcher cannot be replaced: stop before anything is changed.
  !insertmacro RemoveLauncherOrQuit "$INSTDIR"
  ; A copy installed elsewhere before is removed first: one copy, one entry, one set of shortcuts.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 != $INSTDIR
  ${AndIf} ${FileExists} "$0\${UNINSTALLER}"
    !insertmacro RemoveLauncherOrQuit "$0"
    ExecWait '"$0\${UNINSTALLER}" /S _?=$0'
    Delete "$0\${UNINSTALLER}"
    RMDir "$0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "/oname=${EXE_NAME}" "${LAUNCHER_EXE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${LINK_NAME}" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" ${LINK_ICON}

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE_NAME},${LINK_ICON}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMajor" ${LAUNCHER_VERSION_1}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMinor" ${LAUNCHER_VERSION_2}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

Section "桌面快捷方式" SecDesktop
  CreateShortcut "$DESKTOP\${LINK_NAME}" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" ${LINK_ICON}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "${DESKTOP_FLAG}" 1
SectionEnd

; An upgrade without the desktop shortcut takes away the one the earlier setup made.
Section "-DesktopCleanup"
  ${IfNot} ${SectionIsSelected} ${SecDesktop}
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "${DESKTOP_FLAG}"
    ${If} $0 = 1
      Delete "$DESKTOP\${LINK_NAME}"
      DeleteRegValue HKLM "${UNINSTALL_KEY}" "${DESKTOP_FLAG}"
    ${EndIf}
  ${EndIf}
SectionEnd

Function .onInit
  SetShellVarContext all
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_ICONSTOP "安装 ${PRODUCT} 需要管理员权限。" /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NODESKTOP" $1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecDesktop}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Uninstall"
  ; A running launcher keeps its file: stop before anything is removed.
  Delete "$INSTDIR\${EXE_NAME}"
  ${If} ${FileExists} "$INSTDIR\${EXE_NAME}"
    MessageBox MB_ICONSTOP "${PRODUCT} 正在运行，请关闭后再卸载。" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "${DESKTOP_FLAG}"
  ${If} $0 = 1
    Delete "$DESKTOP\${LINK_NAME}"
  ${EndIf}
  Delete "$SMPROGRAMS\${LINK_NAME}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: whatever else is in the folder is not ours.
  RMDir "$INSTDIR"
SectionEnd
