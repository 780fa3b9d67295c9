; The installer of screenshot.exe: a per-user install with a Start-menu entry, pinned to the
; taskbar through Velloc. Built by makensis from CMake (target screenshot_installer):
;
;   makensis -DSCREENSHOT_EXE=<screenshot.exe> -DVELLOC_PLUGIN_DIR=<folder of the x86 Velloc.dll>
;            -DOUTFILE=<setup.exe> [-DVERSION=2.1.3] [-DNOTIFY_URL=<url>] screenshot.nsi
;
; The shipped installer is x86-unicode. TARGET=amd64-unicode (with the folder of the 64-bit
; Velloc.dll) builds the same installer as a 64-bit program, for machines that cannot start
; 32-bit ones (our test hosts).
;
; NOTIFY_URL (a build setting, empty by default): when set, the installer posts a small JSON
; install notice there with Velloc::SendPostHttp. No address is built in.

Unicode true
!ifndef TARGET
  !define TARGET "x86-unicode"
!endif
Target ${TARGET}

!ifndef SCREENSHOT_EXE
  !error "define SCREENSHOT_EXE, the path of screenshot.exe"
!endif
!ifndef VELLOC_PLUGIN_DIR
  !error "define VELLOC_PLUGIN_DIR, the folder of the Velloc.dll built for TARGET"
!endif
!ifndef OUTFILE
  !define OUTFILE "screenshot-setup.exe"
!endif
!ifndef VERSION
  !define VERSION "2.1.3"
!endif
!ifndef NOTIFY_URL
  !define NOTIFY_URL ""
!endif

!define PRODUCT "Screenshot"
!define PRODUCT_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Screenshot"
; The program's application user model id (chosen for this product; at most 49 characters, the
; size of Velloc's buffer) and the names of its shortcuts.
!define APP_USER_MODEL_ID "AuScreenShot.Screenshot"
!define SHORTCUT_NAME "Screenshot"

!addplugindir /${TARGET} "${VELLOC_PLUGIN_DIR}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${PRODUCT_KEY}" "InstallLocation"
RequestExecutionLevel user
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) the Screenshot developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=screenshot.exe" "${SCREENSHOT_EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${SHORTCUT_NAME}.lnk" "$INSTDIR\screenshot.exe" "" \
                 "$INSTDIR\screenshot.exe" 0

  ; Velloc pops the target, the application user model id, then the shortcut name.
  Push "${SHORTCUT_NAME}"
  Push "${APP_USER_MODEL_ID}"
  Push "$INSTDIR\screenshot.exe"
  Velloc::CreateTaskbarShortcut
  DetailPrint "taskbar shortcut: $R0"

  WriteRegStr HKCU "${PRODUCT_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${PRODUCT_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${PRODUCT_KEY}" "DisplayIcon" "$INSTDIR\screenshot.exe"
  WriteRegStr HKCU "${PRODUCT_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${PRODUCT_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${PRODUCT_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${PRODUCT_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${PRODUCT_KEY}" "NoRepair" 1

!if "${NOTIFY_URL}" != ""
  ; SendPostHttp pops the URL, then the body.
  Push '{"event":"install","product":"screenshot","version":"${VERSION}"}'
  Push "${NOTIFY_URL}"
  Velloc::SendPostHttp
  DetailPrint "install notice: $R0"
!endif
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Push "${SHORTCUT_NAME}"
  Velloc::RemoveTaskbarShortcut
  ; Velloc leaves the Quick Launch shortcut; the program is gone, so is its shortcut.
  Delete "$APPDATA\Microsoft\Internet Explorer\Quick Launch\${SHORTCUT_NAME}.lnk"
  Delete "$SMPROGRAMS\${SHORTCUT_NAME}.lnk"
  Delete "$INSTDIR\screenshot.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${PRODUCT_KEY}"
SectionEnd
