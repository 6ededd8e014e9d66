; Whether the installation folder can be used, checked before anything is written: a full
; path without characters Windows forbids, on a drive or share that exists, below folders
; (not files), writable where the first missing folder would be made, and empty unless it
; holds an installation of ours: setup never writes over, or later removes, another
; program's files.

; NormaliseFolder: $INSTDIR as one full path (forward slashes, "..", a trailing backslash
; undone). Call it only after CheckFolder's first test passed. Uses $0-$1.
Function NormaliseFolder
  System::Call 'kernel32::GetFullPathNameW(w "$INSTDIR", i ${NSIS_MAX_STRLEN}, w .r0, p 0) i .r1'
  ${If} $1 <> 0
    StrCpy $INSTDIR $0
  ${EndIf}
  StrLen $1 $INSTDIR
  ${If} $1 > 3
    StrCpy $0 $INSTDIR 1 -1
    ${If} $0 == "\"
      StrCpy $INSTDIR $INSTDIR -1
    ${EndIf}
  ${EndIf}
FunctionEnd

; CheckFolderName: $R9 is "" when $0 is a full path without characters Windows forbids,
; otherwise the reason. Runs before $0 goes into $INSTDIR: NSIS drops such characters
; from $INSTDIR, which would install into another folder than the one asked for.
; Uses $1-$4.
Function CheckFolderName
  StrCpy $R9 ""
  StrCpy $1 $0 2 1
  StrCpy $2 $0 2
  ${If} $1 != ":\"
  ${AndIf} $1 != ":/"
  ${AndIf} $2 != "\\"
    StrCpy $R9 "“$0”不是完整的文件夹路径，请写出盘符，例如 C:\Games\${PRODUCT}。"
    Return
  ${EndIf}
  ; ":" only after the drive letter.
  StrLen $2 $0
  StrCpy $3 2
  ${DoWhile} $3 < $2
    StrCpy $4 $0 1 $3
    ${If} $4 == "<"
    ${OrIf} $4 == ">"
    ${OrIf} $4 == ":"
    ${OrIf} $4 == '"'
    ${OrIf} $4 == "|"
    ${OrIf} $4 == "?"
    ${OrIf} $4 == "*"
      StrCpy $R9 "文件夹路径“$0”含有不允许的字符 $4。"
      Return
    ${EndIf}
    IntOp $3 $3 + 1
  ${Loop}
FunctionEnd

; IsOurFolder: $0 is 1 when $INSTDIR holds an installation of ours: setup's record there
; names this product, or (an installation from before the record) the entry of this kind
; names this folder, by whatever spelling. Uses $1.
Function IsOurFolder
  ReadINIStr $0 "$INSTDIR\${FOLDER_RECORD}" "${FOLDER_RECORD_SECTION}" "Product"
  ${If} $0 == "${PRODUCT}"
    StrCpy $0 1
    Return
  ${EndIf}
  ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${SameFolder} $1 $INSTDIR $0
FunctionEnd

; CheckFolder: $R9 is "" when $INSTDIR can take the installation, otherwise the reason,
; for the player. Normalises $INSTDIR. Creates nothing that stays. Uses $0-$7.
Function CheckFolder
  StrCpy $0 $INSTDIR
  ; NSIS keeps a drive's root as "Q:", without its backslash.
  StrLen $1 $0
  StrCpy $2 $0 1 1
  ${If} $1 = 2
  ${AndIf} $2 == ":"
    StrCpy $0 "$0\"
  ${EndIf}
  Call CheckFolderName
  ${If} $R9 != ""
    Return
  ${EndIf}
  Call NormaliseFolder
  StrCpy $0 $INSTDIR 2 1
  ${If} $0 == ":\"
    StrCpy $1 $INSTDIR 3
    ${IfNot} ${FileExists} "$1*.*"
      StrCpy $1 $INSTDIR 2
      StrCpy $R9 "驱动器 $1 不存在或无法访问。"
      Return
    ${EndIf}
  ${EndIf}
  ${DirState} $INSTDIR $0
  ${If} $0 = 1
    Call IsOurFolder
    ${If} $0 = 0
      StrCpy $R9 "“$INSTDIR”中已有其他文件。请选择一个空文件夹，或一个新文件夹。"
      Return
    ${EndIf}
  ${EndIf}
  ; The nearest folder that exists: it must be a folder, and writable.
  StrCpy $5 $INSTDIR
  ${Do}
    ${If} ${FileExists} "$5\*.*"
      ${ExitDo}
    ${EndIf}
    ${If} ${FileExists} "$5"
      StrCpy $R9 "“$5”是一个文件，不能用作文件夹。"
      Return
    ${EndIf}
    ${GetParent} $5 $6
    ${If} $6 == ""
    ${OrIf} $6 == $5
      StrCpy $R9 "无法访问“$INSTDIR”所在的位置。"
      Return
    ${EndIf}
    StrCpy $5 $6
  ${Loop}
  System::Call 'kernel32::GetTempFileNameW(w "$5", w "qsv", i 0, w .r6) i .r7'
  ${If} $7 = 0
    StrCpy $R9 "不能写入文件夹“$5”（只读，或没有写入权限）。"
    Return
  ${EndIf}
  Delete $6
FunctionEnd
