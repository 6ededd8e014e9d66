; Folders compared as file-system objects, not as text: a second drive letter mapped onto
; a folder (subst), an 8.3 short name, a junction or another case all name the same
; folder, and setup must not take one installation for two. Two paths name the same
; object when the volume's serial number and the file index that
; GetFileInformationByHandle reports for them are equal.
;
;   ${SameFolder} <a> <b> <out>   out: 1 when both exist and are the same object, else 0
;   ${FolderWithin} <a> <b> <out> out: 1 when b is a or one of the folders around a, else 0
; In the uninstaller: ${un.SameFolder} (FOLDER_IDENTITY_FUNCTIONS "un."). Registers are kept.

!define /ifndef OPEN_EXISTING 3
!define /ifndef FILE_FLAG_BACKUP_SEMANTICS 0x02000000
; FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE: a look must not get in anyone's way.
!define FOLDER_ID_SHARING 7

!macro FOLDER_IDENTITY_FUNCTIONS un
; FolderId: $2 is "<volume serial>:<index high>:<index low>" of the path in $0, or "" when
; it cannot be opened. Opening with no access rights reads the attributes only; the
; backup-semantics flag is what lets CreateFileW open a folder. Uses $3-$6.
Function ${un}FolderId
  StrCpy $2 ""
  StrCpy $6 $0
  ; "C:" alone would be drive C's current folder, not its root.
  StrCpy $3 $6 "" -1
  ${If} $3 == ":"
    StrCpy $6 "$6\"
  ${EndIf}
  ${If} $6 == ""
    Return
  ${EndIf}
  System::Call 'kernel32::CreateFileW(w r6, i 0, i ${FOLDER_ID_SHARING}, p 0, i ${OPEN_EXISTING}, i ${FILE_FLAG_BACKUP_SEMANTICS}, p 0) p .r3'
  ${If} $3 = -1
    Return
  ${EndIf}
  ; BY_HANDLE_FILE_INFORMATION: the attributes, three FILETIMEs, then the volume's serial
  ; number, the size (two), the link count and the index (high, low).
  System::Alloc 52
  Pop $4
  System::Call 'kernel32::GetFileInformationByHandle(p r3, p r4) i .r5'
  ${If} $5 <> 0
    System::Call '*$4(i, i, i, i, i, i, i, i .r5, i, i, i, i .r6, i .r2)'
    StrCpy $2 "$5:$6:$2"
  ${EndIf}
  System::Free $4
  System::Call 'kernel32::CloseHandle(p r3)'
FunctionEnd

; SameFolder: the stack's top two (b above a) are replaced by 1 or 0. Uses nothing else.
Function ${un}SameFolder
  Exch $1
  Exch
  Exch $0
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  Call ${un}FolderId
  StrCpy $7 $2
  StrCpy $0 $1
  Call ${un}FolderId
  ${If} $2 != ""
  ${AndIf} $2 == $7
    StrCpy $1 1
  ${Else}
    StrCpy $1 0
  ${EndIf}
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $0
  Exch $1
FunctionEnd

!macroend

!define SameFolder `!insertmacro _FolderCompare "" SameFolder`
!define un.SameFolder `!insertmacro _FolderCompare "un." SameFolder`
!define FolderWithin `!insertmacro _FolderCompare "" FolderWithin`
!macro _FolderCompare un function a b out
  Push `${a}`
  Push `${b}`
  Call ${un}${function}
  Pop ${out}
!macroend

; FolderWithin: the stack's top two (b above a) are replaced by 1 when b is a or a folder
; around it, else 0.
!macro FOLDER_WITHIN_FUNCTION
Function FolderWithin
  Exch $1
  Exch
  Exch $0
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  Push $8
  StrCpy $8 $0
  StrCpy $0 $1
  Call FolderId
  StrCpy $7 $2
  StrCpy $1 0
  ${If} $7 != ""
    StrCpy $0 $8
    ${Do}
      Call FolderId
      ${If} $2 == $7
        StrCpy $1 1
        ${ExitDo}
      ${EndIf}
      ${GetParent} $0 $0
    ${LoopUntil} $0 == ""
  ${EndIf}
  Pop $8
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $0
  Exch $1
FunctionEnd
!macroend
