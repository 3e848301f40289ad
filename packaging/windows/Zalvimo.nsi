; Zalvimo's Windows installer: a per-user installation without administrator
; rights, in %LOCALAPPDATA%\Programs\Zalvimo, with a Start-menu shortcut and an
; uninstaller that "Apps" lists. The settings (%APPDATA%\Zalvimo.INI) are the
; user's and stay when the program is removed.
;
; scripts/windows package builds it; makensis gets
;   -DVERSION=1.0 -DVERSION_QUAD=1.0.0.0 -DURL=<the maker's homepage>
;   -DFILES=<file list> -DOUTFILE=<setup.exe>
; where the file list (generated from the staged portable folder) defines the
; macros InstallFiles and UninstallFiles.

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "${FILES}"

!define PUBLISHER "Tennvik GmbH"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zalvimo"

Name "Zalvimo"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zalvimo"
; An update goes where the installed version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=0 "ProductName" "Zalvimo"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "Zalvimo ${VERSION} Setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "© ${PUBLISHER}"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Zalvimo.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; German first: it is also the language for users whose own Windows
; language is neither.
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"

LangString ShortcutComment ${LANG_GERMAN} "Skonto, Netto- und Steuerbeträge berechnen"
LangString ShortcutComment ${LANG_ENGLISH} "Calculate cash discounts, net amounts and VAT"
LangString StillRunning ${LANG_GERMAN} "Zalvimo läuft noch. Bitte beenden Sie das Programm und versuchen Sie es erneut."
LangString StillRunning ${LANG_ENGLISH} "Zalvimo is still running. Please close it and try again."

Section "Zalvimo"
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Zalvimo.lnk" "$INSTDIR\Zalvimo.exe" "" "$INSTDIR\Zalvimo.exe" 0 \
                 SW_SHOWNORMAL "" "$(ShortcutComment)"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Zalvimo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\Zalvimo.exe$\",0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\Uninstall.exe$\""
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\Uninstall.exe$\" /S"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes exactly what the installer put there: the folder itself only when
; it is empty then, and never the settings in %APPDATA%.
Section "Uninstall"
  ; A running program cannot be deleted: stop before anything is removed,
  ; so the entry in "Apps" stays and a second try can finish the job.
  Delete "$INSTDIR\Zalvimo.exe"
  IfFileExists "$INSTDIR\Zalvimo.exe" 0 +3
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(StillRunning)" /SD IDOK
    Abort
  Delete "$SMPROGRAMS\Zalvimo.lnk"
  !insertmacro UninstallFiles
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
