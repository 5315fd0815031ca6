; The setup program of Qelvano for Windows (NSIS 3, 64-bit, Unicode).
; makensis -DVERSION=1.3.1.0 -DDIST=<program folder> -DFILES=<files.nsh> -DOUTFILE=<setup.exe> setup.nsi
;
; Installs into Program Files with Start-menu entries and an uninstaller. The goods catalogue
; "data.dll" and the settings file belong to the user: the setup puts the shipped catalogue in
; place only where none exists, never installs a settings file, and the uninstaller leaves both.
; "/S" installs without a window; the update check's download runs the setup with "/S /RESTART",
; which starts the program again once the new version is in place.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

Name "Qelvano（金税盘版）"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Qelvano"
InstallDirRegKey HKLM "Software\Qelvano" "InstallDir"
BrandingText "Qelvano ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductName" "Qelvano"
VIAddVersionKey /LANG=2052 "FileDescription" "Qelvano 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "Qelvano"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Qelvano"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Qelvano"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\qelvano.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
  SetRegView 64
FunctionEnd

Function .onInstSuccess
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/RESTART" $R1
  IfErrors +2 0
    Exec '"$INSTDIR\qelvano.exe"'
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Qelvano"
  ; The Start-menu entries are for every user of the PC, as the program folder is.
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  ; A running copy holds its files open; the user is asked to close it rather than left with
  ; half an update.
  !include "${FILES}"
  ; The user's catalogue is never replaced: the shipped one only where there is none.
  IfFileExists "$INSTDIR\data.dll" +2 0
    CopyFiles /SILENT "$INSTDIR\data.dll.dist" "$INSTDIR\data.dll"

  CreateDirectory "$SMPROGRAMS\Qelvano"
  CreateShortcut "$SMPROGRAMS\Qelvano\Qelvano（金税盘版）.lnk" "$INSTDIR\qelvano.exe"
  CreateShortcut "$SMPROGRAMS\Qelvano\Qelvano操作说明.lnk" "$INSTDIR\Qelvano操作说明.chm"
  CreateShortcut "$SMPROGRAMS\Qelvano\卸载 Qelvano.lnk" "$INSTDIR\uninstall.exe"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Qelvano" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Qelvano（金税盘版）"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Qelvano"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\qelvano.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Exactly the files the setup installed; data.dll and the settings file stay.
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Qelvano\*.lnk"
  RMDir "$SMPROGRAMS\Qelvano"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Qelvano"
SectionEnd
