; Setup program of QorviSolvane. It installs the launcher for all users into Program
; Files (the default) or for the invoking user alone into that user's own programs folder,
; with a Start-menu shortcut, an optional desktop shortcut, an uninstaller and the entry
; under installed programs (HKLM or HKCU); the uninstaller removes exactly those.
;
; Built by the CMake target "setup" (installer/CMakeLists.txt):
;   makensis -DLAUNCHER_EXE=<QorviSolvane.exe> -DLAUNCHER_ICON=<launcher.ico> -DSETUP_EXE=<out>
;            -DBUILD_SETTINGS=<build-settings.nsh> QorviSolvane.nsi
; Command line of the setup program (any order; command_line.nsh): /S silent, /NODESKTOP
; no desktop shortcut, /AllUsers or /CurrentUser the kind of installation, /D=<folder>
; (quoted or not) another installation folder. Uninstaller: /S silent. Exit codes: below.

Unicode true
SetCompressor /SOLID lzma
ManifestDPIAware true
; Elevation only for an installation for all users (elevation.nsh); the launcher always
; runs as the invoking user.
RequestExecutionLevel user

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
; In the uninstall key: the outermost folder setup made for the installation.
!define MADE_FOLDER "CreatedFolder"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"
!include "${__FILEDIR__}/command_line.nsh"
!include "${__FILEDIR__}/folder_check.nsh"
!include "${__FILEDIR__}/elevation.nsh"

Name "${PRODUCT}"
OutFile "${SETUP_EXE}"
; The folder is chosen in .onInit (UseKind): an upgrade goes where the installed copy is.
InstallDir "$PROGRAMFILES\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "${LAUNCHER_ICON}"
!define MUI_UNICON "${LAUNCHER_ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

Page custom KindPage KindPageLeave
!insertmacro MUI_PAGE_COMPONENTS
; The folder is checked when the player goes on (DirectoryLeave), which says why it
; cannot be used, rather than a Next button greyed out without a word.
!define MUI_DIRECTORYPAGE_VERIFYONLEAVE
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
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

; Exit codes besides 0 (installed) and 1 (cancelled by the player); 740 is in elevation.nsh.
!define EXIT_LAUNCHER_RUNS 2   ; the launcher runs: nothing was changed
!define EXIT_FOLDER_UNUSABLE 3 ; the folder cannot be used: nothing was changed
!define EXIT_WRITE_FAILED 4    ; a write failed: the earlier installation is as it was

!define MOVEFILE_REPLACE_EXISTING_WRITE_THROUGH 9

Var AllUsers      ; 1: for all users (Program Files, HKLM); 0: for this user only (HKCU)
Var OldDir        ; an earlier installation of the same kind in another folder, or ""
Var NewTop        ; the outermost folder this setup made, or ""
Var OldMade       ; the outermost folder the earlier setup of this kind made, or ""
Var KindUserRadio

!insertmacro ELEVATION_FUNCTIONS ""
!insertmacro ELEVATION_FUNCTIONS "un."

; QuitIfLauncherRuns <folder>: Windows does not open a running program for writing; then
; setup ends with exit code 2 before it has changed anything.
!macro QuitIfLauncherRuns folder
  ${If} ${FileExists} "${folder}\${EXE_NAME}"
    ClearErrors
    FileOpen $9 "${folder}\${EXE_NAME}" a
    ${If} ${Errors}
      MessageBox MB_ICONSTOP "${PRODUCT} 正在运行，请关闭后再安装。" /SD IDOK
      SetErrorLevel ${EXIT_LAUNCHER_RUNS}
      Quit
    ${EndIf}
    FileClose $9
  ${EndIf}
!macroend

; InstallFiles: the new launcher and uninstaller are written under temporary names beside
; the old ones, then each takes its name by one replacing rename, so the earlier copy is
; whole until the new one is. When a step fails, what this setup wrote is taken back and
; setup ends with exit code 4.
Function InstallFiles
  StrCpy $NewTop ""
  StrCpy $0 $INSTDIR
  ${DoUntil} ${FileExists} "$0\*.*"
    StrCpy $NewTop $0
    ${GetParent} $0 $0
    ${If} $0 == ""
      ${ExitDo}
    ${EndIf}
  ${Loop}

  StrCpy $R8 1
  ClearErrors
  CreateDirectory "$INSTDIR"
  IfErrors done
  Delete "$INSTDIR\${EXE_NAME}.new"
  Delete "$INSTDIR\${UNINSTALLER}.new"
  SetOutPath "$INSTDIR"
  ; "try": a file that cannot be written sets the error flag instead of asking.
  SetOverwrite try
  File "/oname=${EXE_NAME}.new" "${LAUNCHER_EXE}"
  SetOverwrite on
  IfErrors done
  WriteUninstaller "$INSTDIR\${UNINSTALLER}.new"
  IfErrors done
  System::Call 'kernel32::MoveFileExW(w "$INSTDIR\${EXE_NAME}.new", w "$INSTDIR\${EXE_NAME}", i ${MOVEFILE_REPLACE_EXISTING_WRITE_THROUGH}) i .r0'
  IntCmp $0 0 done
  System::Call 'kernel32::MoveFileExW(w "$INSTDIR\${UNINSTALLER}.new", w "$INSTDIR\${UNINSTALLER}", i ${MOVEFILE_REPLACE_EXISTING_WRITE_THROUGH}) i .r0'
  IntCmp $0 0 done
  StrCpy $R8 0
done:
  ${If} $R8 = 1
    ; Out of the folder first: a process cannot remove its working folder.
    SetOutPath "$TEMP"
    Delete "$INSTDIR\${EXE_NAME}.new"
    Delete "$INSTDIR\${UNINSTALLER}.new"
    ${If} $NewTop != ""
      StrCpy $0 $INSTDIR
      ${Do}
        RMDir "$0"
        ${If} $0 == $NewTop
          ${ExitDo}
        ${EndIf}
        ${GetParent} $0 $0
      ${Loop}
    ${EndIf}
    MessageBox MB_ICONSTOP "无法写入“$INSTDIR”，安装没有完成；原来安装的 ${PRODUCT} 保持不变。" /SD IDOK
    SetErrorLevel ${EXIT_WRITE_FAILED}
    Quit
  ${EndIf}
FunctionEnd

Section "${PRODUCT} 登录器" SecMain
  SectionIn RO
  ; An earlier installation of this kind in another folder: the copy moves.
  ReadRegStr $OldDir SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $OldMade SHCTX "${UNINSTALL_KEY}" "${MADE_FOLDER}"
  ${If} $OldDir == $INSTDIR
  ${OrIfNot} ${FileExists} "$OldDir\${UNINSTALLER}"
    StrCpy $OldDir ""
  ${EndIf}
  ; A running launcher cannot be replaced: stop before anything is changed.
  !insertmacro QuitIfLauncherRuns "$INSTDIR"
  ${If} $OldDir != ""
    !insertmacro QuitIfLauncherRuns "$OldDir"
  ${EndIf}

  Call InstallFiles

  ; The new copy is whole: only now the old one goes, through its own uninstaller, before
  ; the shortcuts and the entry (which have the same names) are written for the new one.
  ${If} $OldDir != ""
    ExecWait '"$OldDir\${UNINSTALLER}" /S _?=$OldDir'
    Delete "$OldDir\${UNINSTALLER}"
    RMDir "$OldDir"
  ${EndIf}

  CreateShortcut "$SMPROGRAMS\${LINK_NAME}" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" ${LINK_ICON}

  ; SHCTX: HKLM for all users, HKCU for this user (SetShellVarContext in UseKind).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE_NAME},${LINK_ICON}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${COMPANY_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "VersionMajor" ${LAUNCHER_VERSION_1}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "VersionMinor" ${LAUNCHER_VERSION_2}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
  Call RecordMadeFolder
SectionEnd

; RecordMadeFolder: the outermost folder made for this installation, for the uninstaller
; to take back when empty: the one made now, or an outer one the earlier setup made
; around this folder.
Function RecordMadeFolder
  StrCpy $0 $NewTop
  ${If} $OldMade != ""
    StrLen $1 "$OldMade\"
    StrCpy $2 "$INSTDIR\" $1
    ${If} $2 == "$OldMade\"
      StrCpy $0 $OldMade
    ${EndIf}
  ${EndIf}
  ${If} $0 != ""
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "${MADE_FOLDER}" $0
  ${EndIf}
FunctionEnd

Section "桌面快捷方式" SecDesktop
  CreateShortcut "$DESKTOP\${LINK_NAME}" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" ${LINK_ICON}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "${DESKTOP_FLAG}" 1
SectionEnd

; An upgrade without the desktop shortcut takes away the one the earlier setup made.
Section "-DesktopCleanup"
  ${IfNot} ${SectionIsSelected} ${SecDesktop}
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "${DESKTOP_FLAG}"
    ${If} $0 = 1
      Delete "$DESKTOP\${LINK_NAME}"
      DeleteRegValue SHCTX "${UNINSTALL_KEY}" "${DESKTOP_FLAG}"
    ${EndIf}
  ${EndIf}
SectionEnd

; UseKind: the shell folders, SHCTX and the folder follow $AllUsers; an earlier
; installation of the kind keeps its folder unless /D= chose one.
Function UseKind
  ${If} $AllUsers = 1
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
  ${Else}
    SetShellVarContext current
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
  ${If} $ArgHasDir = 1
    StrCpy $INSTDIR $ArgDir
  ${EndIf}
FunctionEnd

; ElevateForAllUsers: this setup again, elevated and for all users; ends with its exit
; code. Returns only when elevation was refused.
Function ElevateForAllUsers
  StrCpy $0 "/AllUsers $ArgLine"
  Call RunElevated
  ${If} $0 != ""
    SetErrorLevel $0
    Quit
  ${EndIf}
  MessageBox MB_ICONEXCLAMATION "为所有用户安装需要管理员权限。请同意权限请求，或选择“仅为我安装”。"
FunctionEnd

Function .onInit
  Call ParseCommandLine
  ${If} $ArgSilent = 1
    SetSilent silent
  ${EndIf}
  ${If} $ArgNoDesktop = 1
    !insertmacro UnselectSection ${SecDesktop}
  ${EndIf}
  StrCpy $AllUsers 1
  ${If} $ArgKind == "user"
    StrCpy $AllUsers 0
  ${EndIf}
  Call UseKind
  ${If} $AllUsers = 1
    Call IsAdmin
    ${If} $0 = 0
      ${If} ${Silent}
        SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
        Quit
      ${ElseIf} $ArgKind == "all"
        Call ElevateForAllUsers
        SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
        Quit
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ; Silently, a folder that cannot be used ends setup before anything is written; the
  ; interactive setup asks on the folder page (DirectoryLeave).
  ${If} ${Silent}
    StrCpy $R9 ""
    ${If} $ArgHasDir = 1
      StrCpy $0 $ArgDir
      Call CheckFolderName
    ${EndIf}
    ${If} $R9 == ""
      Call CheckFolder
    ${EndIf}
    ${If} $R9 != ""
      SetErrorLevel ${EXIT_FOLDER_UNUSABLE}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; The first page: for all users or only for the player; skipped when the command line chose.
Function KindPage
  ${If} $ArgKind != ""
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "安装方式" "选择为哪些用户安装 ${PRODUCT}。"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 0 100% 24u "为所有用户安装（需要管理员权限，安装到 Program Files）"
  Pop $1
  ${NSD_AddStyle} $1 ${WS_GROUP}
  ${NSD_CreateRadioButton} 0 30u 100% 24u "仅为我安装（不需要管理员权限，安装到我的用户文件夹）"
  Pop $KindUserRadio
  ${If} $AllUsers = 1
    ${NSD_Check} $1
  ${Else}
    ${NSD_Check} $KindUserRadio
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function KindPageLeave
  ${NSD_GetState} $KindUserRadio $0
  ${If} $0 = ${BST_CHECKED}
    StrCpy $AllUsers 0
  ${Else}
    StrCpy $AllUsers 1
    Call IsAdmin
    ${If} $0 = 0
      Call ElevateForAllUsers
      Abort
    ${EndIf}
  ${EndIf}
  Call UseKind
FunctionEnd

Function DirectoryLeave
  Call CheckFolder
  GetInstDirError $0
  ${If} $R9 == ""
  ${AndIf} $0 = 2
    StrCpy $R9 "“$INSTDIR”所在的磁盘空间不足。"
  ${EndIf}
  ${If} $R9 != ""
    MessageBox MB_ICONEXCLAMATION "不能安装到这个文件夹：$\r$\n$R9$\r$\n$\r$\n请选择其他文件夹。"
    Abort
  ${EndIf}
FunctionEnd

; The uninstaller's kind is the one whose entry names its folder.
Function un.onInit
  SetShellVarContext current
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    Return
  ${EndIf}
  SetShellVarContext all
  Call un.IsAdmin
  ${If} $0 = 0
    ${IfNot} ${Silent}
      StrCpy $0 "_?=$INSTDIR"
      Call un.RunElevated
      ${If} $0 != ""
        SetErrorLevel $0
        Quit
      ${EndIf}
      MessageBox MB_ICONSTOP "卸载为所有用户安装的 ${PRODUCT} 需要管理员权限。"
    ${EndIf}
    SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; A running launcher keeps its file: stop before anything is removed.
  Delete "$INSTDIR\${EXE_NAME}"
  ${If} ${FileExists} "$INSTDIR\${EXE_NAME}"
    MessageBox MB_ICONSTOP "${PRODUCT} 正在运行，请关闭后再卸载。" /SD IDOK
    SetErrorLevel ${EXIT_LAUNCHER_RUNS}
    Quit
  ${EndIf}
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "${DESKTOP_FLAG}"
  ${If} $0 = 1
    Delete "$DESKTOP\${LINK_NAME}"
  ${EndIf}
  Delete "$SMPROGRAMS\${LINK_NAME}"
  ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "${MADE_FOLDER}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: whatever else is in the folder is not ours. So are the folders
  ; around it that setup made.
  RMDir "$INSTDIR"
  StrLen $2 "$1\"
  StrCpy $3 "$INSTDIR\" $2
  ${If} $1 != ""
  ${AndIf} $3 == "$1\"
    StrCpy $0 $INSTDIR
    ${DoWhile} $0 != $1
      ${GetParent} $0 $0
      ${If} $0 == ""
        ${ExitDo}
      ${EndIf}
      RMDir "$0"
    ${Loop}
  ${EndIf}
SectionEnd
