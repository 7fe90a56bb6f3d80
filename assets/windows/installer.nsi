; Per-user installer of Tarrowind: no administrator rights, into a folder the user can write, since the
; program keeps its settings and outputs beside itself. Built on Debian by scripts/windows-build.sh:
;   makensis -DSOURCE=<release folder> -DFILES=<uninstall list> -DVERSION=<x.y> -DOUTFILE=<exe> installer.nsi
; The uninstall list deletes the installed files one by one and then only the folders left empty, so the
; packages, settings and images the user made stay unless "Remove my files too" is chosen.
; A 64-bit installer: the lane's Wine has no 32-bit side, and the program is 64-bit anyway.
Target amd64-unicode
!include "MUI2.nsh"

Name "Tarrowind ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Tarrowind"
InstallDirRegKey HKCU "Software\Tarrowind" "InstallLocation"
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarrowind"
!define MUI_ICON "${SOURCE}/favicon.ico"
!define MUI_UNICON "${SOURCE}/favicon.ico"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Tarrowind"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}/*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Tarrowind.lnk" "$INSTDIR\tarrowind.exe"
  WriteRegStr HKCU "Software\Tarrowind" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tarrowind"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Tarrowind"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarrowind.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "un.Tarrowind" UNINSTALL_PROGRAM
  SectionIn RO
  SetShellVarContext current
  Delete "$SMPROGRAMS\Tarrowind.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Tarrowind"
SectionEnd

Section /o "un.Remove my files too (packages, settings, images)" UNINSTALL_USER_FILES
  RMDir /r "$INSTDIR"
SectionEnd
