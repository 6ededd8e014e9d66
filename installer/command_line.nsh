; The setup program's command line, read from the process itself: NSIS cuts $CMDLINE at
; the first /D= it sees and takes /D= only as the last argument and unquoted, so
; "/D=C:\Games Q\Launcher" (what deployment tools pass) would be lost.
;
; Arguments are separated by spaces; double quotes group and are dropped. A folder after
; /D= may hold spaces without quotes: it runs on to the next " /" or the end of the line.
; Names compare without regard to case.

Var ArgSilent     ; 1: /S
Var ArgNoDesktop  ; 1: /NODESKTOP
Var ArgKind       ; "all" (/AllUsers), "user" (/CurrentUser) or "" (not given)
Var ArgHasDir     ; 1: /D= given
Var ArgDir        ; the folder after /D=
Var ArgLine       ; every argument after the program's name, as given (for a relaunch)

; NextArgument: cuts the next argument off the front of $0 into $1; $1 is "" and $2 is 0
; when none is left. Uses $3-$6.
Function NextArgument
  ${Do}
    StrCpy $3 $0 1
    ${If} $3 != " "
    ${AndIf} $3 != "$\t"
      ${ExitDo}
    ${EndIf}
    StrCpy $0 $0 "" 1
  ${Loop}
  StrCpy $1 ""
  StrCpy $2 0
  ${If} $0 == ""
    Return
  ${EndIf}
  StrCpy $2 1
  StrCpy $4 0 ; 1 inside double quotes
  ${Do}
    StrCpy $3 $0 1
    ${If} $3 == ""
      ${ExitDo}
    ${EndIf}
    ${If} $3 == '"'
      StrCpy $0 $0 "" 1
      IntOp $4 $4 ^ 1
      ${Continue}
    ${EndIf}
    ${If} $4 = 0
      ${If} $3 == " "
      ${OrIf} $3 == "$\t"
        StrCpy $5 $1 3
        ${If} $5 != "/D="
          ${ExitDo}
        ${EndIf}
        ; A folder's spaces: the folder ends only where the next option or the line does.
        StrCpy $5 $0
        ${Do}
          StrCpy $6 $5 1
          ${If} $6 != " "
          ${AndIf} $6 != "$\t"
            ${ExitDo}
          ${EndIf}
          StrCpy $5 $5 "" 1
        ${Loop}
        ${If} $6 == ""
        ${OrIf} $6 == "/"
          ${ExitDo}
        ${EndIf}
      ${EndIf}
    ${EndIf}
    StrCpy $1 "$1$3"
    StrCpy $0 $0 "" 1
  ${Loop}
FunctionEnd

; ParseCommandLine: sets the Arg* variables above. Uses $0-$6.
Function ParseCommandLine
  StrCpy $ArgSilent 0
  StrCpy $ArgNoDesktop 0
  StrCpy $ArgKind ""
  StrCpy $ArgHasDir 0
  StrCpy $ArgDir ""
  System::Call 'kernel32::GetCommandLineW() t .r0'
  ; The program's own name, quoted or not, is not an argument.
  StrCpy $1 $0 1
  ${If} $1 == '"'
    StrCpy $0 $0 "" 1
    ${Do}
      StrCpy $1 $0 1
      StrCpy $0 $0 "" 1
      ${If} $1 == '"'
      ${OrIf} $1 == ""
        ${ExitDo}
      ${EndIf}
    ${Loop}
  ${Else}
    ${Do}
      StrCpy $1 $0 1
      StrCpy $0 $0 "" 1
      ${If} $1 == " "
      ${OrIf} $1 == "$\t"
      ${OrIf} $1 == ""
        ${ExitDo}
      ${EndIf}
    ${Loop}
  ${EndIf}
  StrCpy $ArgLine $0
  ${Do}
    Call NextArgument
    ${If} $2 = 0
      ${ExitDo}
    ${EndIf}
    StrCpy $3 $1 3
    ${If} $1 == "/S"
      StrCpy $ArgSilent 1
    ${ElseIf} $1 == "/NODESKTOP"
      StrCpy $ArgNoDesktop 1
    ${ElseIf} $1 == "/AllUsers"
      StrCpy $ArgKind "all"
    ${ElseIf} $1 == "/CurrentUser"
      StrCpy $ArgKind "user"
    ${ElseIf} $3 == "/D="
      StrCpy $ArgHasDir 1
      ; Spaces before the next option belong to the line, not to the folder.
      StrCpy $ArgDir $1 "" 3
      ${Do}
        StrCpy $3 $ArgDir 1 -1
        ${If} $3 != " "
        ${AndIf} $3 != "$\t"
          ${ExitDo}
        ${EndIf}
        StrCpy $ArgDir $ArgDir -1
      ${Loop}
    ${EndIf}
  ${Loop}
FunctionEnd
