; The Windows installer of Stakblok, built by tools/build-windows with
;   makensis -DVERSION=V -DSTAGE=FOLDER -DICON=ICON.ico -DOUTFILE=SETUP.exe -DHOMEPAGE=URL
;            -DSIZE_KB=KB stakblok.nsi
; It installs for the current user alone (no administrator), adds a Start-menu entry, offers to
; start the game at its end, and an uninstaller that removes the program but keeps the player's
; files: the game keeps them in %APPDATA%\Stakblok, which it makes itself.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
; Sharp on scaled screens.
ManifestDPIAware true

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Stakblok"

Name "Stakblok ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Stakblok"
InstallDirRegKey HKCU "Software\Stakblok" "InstallDir"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Stakblok"
VIAddVersionKey "FileDescription" "Stakblok installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "The Stakblok developers"
VIAddVersionKey "LegalCopyright" "Copyright (C) The Stakblok developers"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\stakblok.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run Stakblok"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Stakblok"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}/stakblok.exe"
  File "${STAGE}/stakblok-headless.exe"
  File "${STAGE}/SDL2.dll"
  File "${STAGE}/README.txt"
  SetOutPath "$INSTDIR\licenses"
  File "${STAGE}/licenses/*.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut starts the game in the folder that is the current one when it is made; the game
  ; finds its own folder wherever it starts.
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\Stakblok.lnk" "$INSTDIR\stakblok.exe" "" "$INSTDIR\stakblok.exe" 0

  WriteRegStr HKCU "Software\Stakblok" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Stakblok"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Stakblok developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\stakblok.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes the files the installer put there, one by one, and the folder only when it is then
; empty; $APPDATA\Stakblok with the player's stakblok.dat, replays and window state stays.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Stakblok.lnk"
  Delete "$INSTDIR\stakblok.exe"
  Delete "$INSTDIR\stakblok-headless.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\licenses\*.txt"
  RMDir "$INSTDIR\licenses"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Stakblok"
SectionEnd
