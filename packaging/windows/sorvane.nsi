; The Windows setup program of Sorvane, built by scripts/package-windows:
;   makensis -INPUTCHARSET UTF8 -DVERSION=<version> -DMETA=<folder> -DOUTFILE=<file> sorvane.nsi
; META holds install-files.nsh and uninstall-files.nsh, made from the folder of what is installed
; (Sorvane.exe, the Qt and run-time DLLs, the plugins, the help file, SampleData): the one
; installs those files, the other removes exactly them and nothing a user put beside them. It
; also holds sorvane.ico, the program's icon, for the setup program itself.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "Sorvane"
!define PROGID "Sorvane.LandscapeTextureTable"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvane"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${META}/sorvane.ico"
!define MUI_UNICON "${META}/sorvane.ico"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Sorvane"
  SetOutPath "$INSTDIR"
  !include "${META}/install-files.nsh"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Sorvane.exe" "" "$INSTDIR\Sorvane.exe" 0

  ; .LTD tables open in Sorvane by double-click, shown with the program's icon.
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "景観テクスチャ テーブル"
  WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\Sorvane.exe",0'
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\Sorvane.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\.LTD" "" "${PROGID}"
  WriteRegStr HKLM "Software\Classes\.LTD\OpenWithProgids" "${PROGID}" ""

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Sorvane"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\Sorvane.exe",0'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; the associations changed
SectionEnd

Section "Uninstall"
  ; Only what the setup program made: the user's tables and settings
  ; (HKCU\Software\Quorel\TextureTable) stay.
  !include "${META}/uninstall-files.nsh"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; .LTD keeps whatever another program made of it.
  ReadRegStr $0 HKLM "Software\Classes\.LTD" ""
  StrCmp $0 "${PROGID}" 0 +2
    DeleteRegValue HKLM "Software\Classes\.LTD" ""
  DeleteRegValue HKLM "Software\Classes\.LTD\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "Software\Classes\.LTD\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\.LTD"
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
