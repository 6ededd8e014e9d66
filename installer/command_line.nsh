; The setup program's command line, read from the process itself: NSIS cuts $CMDLINE at
; the first /D= it sees and takes /D= only as the last argument and unquoted, so
; "/D=C:\Games Q\Launcher" (what deployment tools pass) would be lost.
;
; Arguments are separated by spaces; double quotes group and are dropped, so each option
; may be quoted on its own ("/S" "/D=C:\Games R"). A folder after an unquoted /D= may hold
; spaces: it runs on to the next " /", the next double quote or the end of the line. In
; the folder, "/" stands for "\" (NSIS would drop it from the installation folder).
; Names compare without regard to case.

Var ArgSilent     ; 1: /S
Var ArgNoDesktop  ; 1: /NODESKTOP
Var ArgKind       ; "all" (/AllUsers), "user" (/CurrentUser) or "" (not given)
Var ArgHasDir     ; 1: /D= given
Var ArgDir        ; the folder after /D=
Var ArgLine       ; every argument after the program's name, as given (for a relaunch)

; NextArgument: cuts the next argument off the front of $0 into $1; $1 is "" and $2 is 0
; when none is left. Uses $3-$7.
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
  StrCpy $7 0 ; 1 once this argument had a double quote
  ${Do}
    StrCpy $3 $0 1
    ${If} $3 == ""
      ${ExitDo}
    ${EndIf}
    ${If} $3 == '"'
      ; A quote after the folder text of an unquoted /D= starts the next argument.
      StrCpy $5 $1 3
      StrLen $6 $1
      ${If} $7 = 0
      ${AndIf} $5 == "/D="
      ${AndIf} $6 > 3
        ${ExitDo}
      ${EndIf}
      StrCpy $7 1
      StrCpy $0 $0 "" 1
      IntOp $4 $4 ^ 1
      ${Continue}
    ${EndIf}
    ${If} $4 = 0
      ${If} $3 == " "
      ${OrIf} $3 == "$\t"
        ; Only an unquoted folder runs on over spaces.
        StrCpy $5 $1 3
        ${If} $5 != "/D="
        ${OrIf} $7 = 1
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

; SlashesInFolder: every "/" in $ArgDir becomes "\". Uses $3-$5.
Function SlashesInFolder
  StrCpy $3 ""
  StrCpy $4 0
  ${Do}
    StrCpy $5 $ArgDir 1 $4
    ${If} $5 == ""
      ${ExitDo}
    ${EndIf}
    ${If} $5 == "/"
      StrCpy $5 "\"
    ${EndIf}
    StrCpy $3 "$3$5"
    IntOp $4 $4 + 1
  ${Loop}
  StrCpy $ArgDir $3
FunctionEnd

; ParseCommandLine: sets the Arg* variables above. Uses $0-$7.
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
      Call SlashesInFolder
    ${EndIf}
  ${Loop}
FunctionEnd
