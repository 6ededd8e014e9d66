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
; Written into the folder by setup: what makes the folder an installation of ours (the
; uninstaller removes it with the rest). Another program's folder has none, and setup
; refuses to write there.
!define FOLDER_RECORD "QorviSolvane-install.ini"
!define FOLDER_RECORD_SECTION "Installation"
; Where the launcher sets the WebBrowser control's document mode for itself (a build with
; LAUNCHER_DOCUMENT_MODE): one value per executable file name, in the player's own hive.
!define BROWSER_EMULATION_KEY "Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"
!include "${__FILEDIR__}/command_line.nsh"
!include "${__FILEDIR__}/folder_identity.nsh"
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
!define MOVEFILE_WRITE_THROUGH 8

Var AllUsers      ; 1: for all users (Program Files, HKLM); 0: for this user only (HKCU)
Var OldDir        ; an earlier installation of the same kind in another folder, or ""
Var NewTop        ; the outermost folder this setup made, or ""
Var OldMade       ; the outermost folder the earlier setup of this kind made, or ""
Var KindUserRadio
; What InstallFiles did, for RollBack: for each of the launcher (Exe) and the uninstaller
; (Uninst), Kept<x> is 1 when the earlier file is kept under its ".old" name and Placed<x>
; is 1 when the new one has taken the name; MadeRecord is 1 when this setup wrote the
; folder's record. Written is 1 from the first write until everything succeeded.
Var KeptExe
Var PlacedExe
Var KeptUninst
Var PlacedUninst
Var MadeRecord
Var Written

!insertmacro ELEVATION_FUNCTIONS ""
!insertmacro ELEVATION_FUNCTIONS "un."
!insertmacro FOLDER_IDENTITY_FUNCTIONS ""
!insertmacro FOLDER_IDENTITY_FUNCTIONS "un."
!insertmacro FOLDER_WITHIN_FUNCTION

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

; MoveOrFail <from> <to> <flags> <label>: one MoveFileExW; jumps to <label> when it fails.
!macro MoveOrFail from to flags label
  System::Call 'kernel32::MoveFileExW(w "${from}", w "${to}", i ${flags}) i .r0'
  IntCmp $0 0 ${label}
!macroend

; PlaceFile <name> <Kept var> <Placed var> <label>: the earlier file, if any, steps aside
; to <name>.old (a rename, which Windows allows even for a read-only file), then
; <name>.new takes the name. Jumps to <label> when either rename fails.
!macro PlaceFile name kept placed label
  ${If} ${FileExists} "$INSTDIR\${name}"
    !insertmacro MoveOrFail "$INSTDIR\${name}" "$INSTDIR\${name}.old" ${MOVEFILE_WRITE_THROUGH} ${label}
    StrCpy ${kept} 1
  ${EndIf}
  !insertmacro MoveOrFail "$INSTDIR\${name}.new" "$INSTDIR\${name}" ${MOVEFILE_WRITE_THROUGH} ${label}
  StrCpy ${placed} 1
!macroend

; DeleteOldFile <path>: an earlier file kept aside may be read-only (renaming it was
; allowed, deleting it is not).
!macro DeleteOldFile path
  ${If} ${FileExists} "${path}"
    SetFileAttributes "${path}" NORMAL
    Delete "${path}"
  ${EndIf}
!macroend

; InstallFiles: the new launcher and uninstaller are written under temporary names beside
; the old ones, then each old file steps aside to a ".old" name and the new one takes its
; place. The old files stay until the whole setup has succeeded (KeepNoOldFiles); when a
; step fails, here or in NSIS's own extraction (.onInstFailed), RollBack puts them back
; and setup ends with exit code 4.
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

  StrCpy $KeptExe 0
  StrCpy $PlacedExe 0
  StrCpy $KeptUninst 0
  StrCpy $PlacedUninst 0
  StrCpy $MadeRecord 0
  StrCpy $Written 1
  ClearErrors
  CreateDirectory "$INSTDIR"
  IfErrors failed
  ; Left by a setup that was killed half-way: these names are ours.
  Delete "$INSTDIR\${EXE_NAME}.new"
  Delete "$INSTDIR\${UNINSTALLER}.new"
  !insertmacro DeleteOldFile "$INSTDIR\${EXE_NAME}.old"
  !insertmacro DeleteOldFile "$INSTDIR\${UNINSTALLER}.old"
  ${IfNot} ${FileExists} "$INSTDIR\${FOLDER_RECORD}"
    StrCpy $MadeRecord 1
    WriteINIStr "$INSTDIR\${FOLDER_RECORD}" "${FOLDER_RECORD_SECTION}" "Product" "${PRODUCT}"
    WriteINIStr "$INSTDIR\${FOLDER_RECORD}" "${FOLDER_RECORD_SECTION}" "Files" "${EXE_NAME}|${UNINSTALLER}|${FOLDER_RECORD}"
    IfErrors failed
  ${EndIf}
  SetOutPath "$INSTDIR"
  ; "try": a file that cannot be opened sets the error flag instead of asking. A write
  ; that fails half-way (a full disk) aborts the installation: .onInstFailed.
  SetOverwrite try
  File "/oname=${EXE_NAME}.new" "${LAUNCHER_EXE}"
  SetOverwrite on
  IfErrors failed
  WriteUninstaller "$INSTDIR\${UNINSTALLER}.new"
  IfErrors failed
  !insertmacro PlaceFile "${EXE_NAME}" $KeptExe $PlacedExe failed
  !insertmacro PlaceFile "${UNINSTALLER}" $KeptUninst $PlacedUninst failed
  Return
failed:
  Call RollBack
  MessageBox MB_ICONSTOP "无法写入“$INSTDIR”，安装没有完成；原来安装的 ${PRODUCT} 保持不变。" /SD IDOK
  SetErrorLevel ${EXIT_WRITE_FAILED}
  Quit
FunctionEnd

; RestoreFile <name> <Kept var> <Placed var>: undoes PlaceFile.
!macro RestoreFile name kept placed
  ${If} ${kept} = 1
    System::Call 'kernel32::MoveFileExW(w "$INSTDIR\${name}.old", w "$INSTDIR\${name}", i ${MOVEFILE_REPLACE_EXISTING_WRITE_THROUGH}) i .r0'
  ${ElseIf} ${placed} = 1
    Delete "$INSTDIR\${name}"
  ${EndIf}
  Delete "$INSTDIR\${name}.new"
!macroend

; RollBack: the folder as it was before InstallFiles: the earlier files back under their
; names, what this setup wrote removed, and the folders it made, when empty.
Function RollBack
  ${If} $Written != 1
    Return
  ${EndIf}
  StrCpy $Written 0
  ; Out of the folder first: a process cannot remove its working folder.
  SetOutPath "$TEMP"
  !insertmacro RestoreFile "${UNINSTALLER}" $KeptUninst $PlacedUninst
  !insertmacro RestoreFile "${EXE_NAME}" $KeptExe $PlacedExe
  ${If} $MadeRecord = 1
    Delete "$INSTDIR\${FOLDER_RECORD}"
  ${EndIf}
  ${If} $NewTop != ""
    StrCpy $0 $INSTDIR
    ${Do}
      RMDir "$0"
      ${If} $0 == $NewTop
        ${ExitDo}
      ${EndIf}
      ${GetParent} $0 $0
    ${LoopUntil} $0 == ""
  ${EndIf}
FunctionEnd

; NSIS ends the installation itself when a file cannot be written to the end (a full
; disk): the same as any other failed write.
Function .onInstFailed
  Call RollBack
  SetErrorLevel ${EXIT_WRITE_FAILED}
FunctionEnd

Section "${PRODUCT} 登录器" SecMain
  SectionIn RO
  ; An earlier installation of this kind in another folder: the copy moves.
  ReadRegStr $OldDir SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $OldMade SHCTX "${UNINSTALL_KEY}" "${MADE_FOLDER}"
  ; The installed folder by another spelling (another drive letter, a short name, a
  ; junction) is the same installation: an upgrade in place, under the name it has.
  ${SameFolder} $OldDir $INSTDIR $0
  ${If} $0 = 1
    StrCpy $INSTDIR $OldDir
    StrCpy $OldDir ""
  ${ElseIfNot} ${FileExists} "$OldDir\${UNINSTALLER}"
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
  Call RecordMadeFolder
SectionEnd

; RecordMadeFolder: the outermost folder made for this installation, for the uninstaller
; to take back when empty: the one made now, or an outer one the earlier setup made
; around this folder.
Function RecordMadeFolder
  StrCpy $0 $NewTop
  ${If} $OldMade != ""
    ${FolderWithin} $INSTDIR $OldMade $1
    ${If} $1 = 1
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

; Last: everything succeeded, the earlier files kept aside go.
Section "-KeepNoOldFiles"
  StrCpy $Written 0
  !insertmacro DeleteOldFile "$INSTDIR\${EXE_NAME}.old"
  !insertmacro DeleteOldFile "$INSTDIR\${UNINSTALLER}.old"
  ; Measured without them.
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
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

; The uninstaller's kind is the one whose entry names its folder (by any spelling).
Function un.onInit
  SetShellVarContext current
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${un.SameFolder} $0 $INSTDIR $1
  ${If} $1 = 1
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
  ; The entry and the shortcuts belong to this folder only when the entry names it ($2;
  ; another copy's stay). Run through another spelling of the folder (another drive
  ; letter), the uninstaller goes on under the name setup recorded, by which the folders
  ; it made are known.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${un.SameFolder} $0 $INSTDIR $2
  ${If} $2 = 1
    StrCpy $INSTDIR $0
  ${EndIf}
  ; A running launcher keeps its file: stop before anything is removed.
  Delete "$INSTDIR\${EXE_NAME}"
  ${If} ${FileExists} "$INSTDIR\${EXE_NAME}"
    MessageBox MB_ICONSTOP "${PRODUCT} 正在运行，请关闭后再卸载。" /SD IDOK
    SetErrorLevel ${EXIT_LAUNCHER_RUNS}
    Quit
  ${EndIf}
!ifdef DOCUMENT_MODE
  ; The launcher of this build sets the WebBrowser control's document mode for its
  ; executable's name in the player's hive; only that value goes, not the key.
  DeleteRegValue HKCU "${BROWSER_EMULATION_KEY}" "${EXE_NAME}"
!endif
  StrCpy $1 ""
  ${If} $2 = 1
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "${DESKTOP_FLAG}"
    ${If} $0 = 1
      Delete "$DESKTOP\${LINK_NAME}"
    ${EndIf}
    Delete "$SMPROGRAMS\${LINK_NAME}"
    ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "${MADE_FOLDER}"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}
  ; The folders around this one that setup made go too, when empty: how many levels up
  ; the recorded one is can be told only while this folder still exists.
  StrCpy $2 -1
  ${If} $1 != ""
    StrCpy $0 $INSTDIR
    StrCpy $4 0
    ${Do}
      ${un.SameFolder} $0 $1 $3
      ${If} $3 = 1
        StrCpy $2 $4
        ${ExitDo}
      ${EndIf}
      ${GetParent} $0 $0
      IntOp $4 $4 + 1
    ${LoopUntil} $0 == ""
  ${EndIf}
  Delete "$INSTDIR\${UNINSTALLER}"
  Delete "$INSTDIR\${FOLDER_RECORD}"
  ; Only when empty: whatever else is in the folder is not ours.
  RMDir "$INSTDIR"
  StrCpy $0 $INSTDIR
  ${DoWhile} $2 > 0
    ${GetParent} $0 $0
    RMDir "$0"
    IntOp $2 $2 - 1
  ${Loop}
SectionEnd
