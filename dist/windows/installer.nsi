; The Windows installer: the programs, SDL3.dll and the open assets in one
; folder, a Start-menu entry and an uninstaller that leaves the scores unless
; asked. makensis -DVERSION=... -DVERSION4=a.b.c.d -DSTAGE=folder -DOUTFILE=file.exe installer.nsi
; A 64-bit installer for a 64-bit game (and for Wine without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
Name "Brimwald ${VERSION}"
; The version in the installer's file properties, as the programs carry it.
VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "Brimwald"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Brimwald ${VERSION} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "The Brimwald developers"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Brimwald"
InstallDirRegKey HKLM "Software\Brimwald" "InstallDir"
RequestExecutionLevel admin
Icon "${ICON}"
UninstallIcon "${ICON}"
ShowInstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brimwald"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Brimwald"
  SetOutPath "$INSTDIR"
  File "${STAGE}\brimwald.exe"
  File "${STAGE}\brimwald-cli.exe"
  File "${STAGE}\brimwald_view.exe"
  File "${STAGE}\SDL3.dll"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File /r "${STAGE}\licences"
  File /r "${STAGE}\assets"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Brimwald" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Brimwald"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brimwald.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; For every user of the machine. The game starts in its own folder, where
  ; it writes nothing: scores, settings and log go to the player's
  ; %APPDATA%\brimwald, screenshots to their Pictures\Brimwald.
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\Brimwald.lnk" "$INSTDIR\brimwald.exe" "" "$INSTDIR\brimwald.exe" 0
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Brimwald.lnk"
  Delete "$INSTDIR\brimwald.exe"
  Delete "$INSTDIR\brimwald-cli.exe"
  Delete "$INSTDIR\brimwald_view.exe"
  Delete "$INSTDIR\SDL3.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  RMDir /r "$INSTDIR\licences"
  RMDir /r "$INSTDIR\assets"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Brimwald"
  ; The scores and settings are the player's: kept unless asked (a silent
  ; uninstall keeps them). The question names all that the folder holds.
  SetShellVarContext current
  IfFileExists "$APPDATA\brimwald\*.*" 0 done
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Remove your Brimwald high scores, settings and log too ($APPDATA\brimwald)?" /SD IDNO IDNO done
  RMDir /r "$APPDATA\brimwald"
  done:
SectionEnd
