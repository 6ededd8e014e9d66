; Setup and uninstaller start as the invoking user (RequestExecutionLevel user); only an
; installation for all users needs an administrator. Interactively, the program then
; starts itself again elevated ("runas", the Windows consent prompt) with the same
; arguments and ends with that copy's exit code; silently, it ends with 740
; (ERROR_ELEVATION_REQUIRED) and changes nothing, since a deployment tool cannot answer a
; prompt.

!define ERROR_ELEVATION_REQUIRED 740
!define SEE_MASK_NOCLOSEPROCESS 0x40

!macro ELEVATION_FUNCTIONS un
; IsAdmin: $0 is 1 when this process runs with administrator rights.
Function ${un}IsAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "admin"
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd

; RunElevated: starts this program again elevated with the arguments in $0 and waits for
; it; $0 is then its exit code, or "" when elevation was refused. Uses $1-$3.
Function ${un}RunElevated
  ; SHELLEXECUTEINFOW (32-bit): the process handle is its last field.
  System::Call '*(i 60, i ${SEE_MASK_NOCLOSEPROCESS}, p $HWNDPARENT, w "runas", w "$EXEPATH", w r0, p 0, i ${SW_SHOWNORMAL}, p 0, p 0, p 0, p 0, i 0, p 0, p 0) p .r1'
  System::Call 'shell32::ShellExecuteExW(p r1) i .r2'
  ${If} $2 = 0
    System::Free $1
    StrCpy $0 ""
    Return
  ${EndIf}
  System::Call '*$1(i, i, p, p, p, p, p, i, p, p, p, p, i, p, p .r3)'
  System::Free $1
  HideWindow
  System::Call 'kernel32::WaitForSingleObject(p r3, i -1)'
  System::Call 'kernel32::GetExitCodeProcess(p r3, *i .r0)'
  System::Call 'kernel32::CloseHandle(p r3)'
FunctionEnd
!macroend
