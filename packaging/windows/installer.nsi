; The Windows installer (scripts/make-windows-packages): a per-user install under
; %LOCALAPPDATA%\Programs\Mivora with a Start-menu entry, .rs files opened with the reader, and
; an uninstaller that removes exactly what was installed. /S installs silently.
;   makensis -DVERSION=... -DSOURCE=<folder of the files> -DFILES=<files.nsh> -DOUTFILE=...
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

Name "Mivora ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Mivora"
Icon "${SOURCE}\..\mivora.ico"
UninstallIcon "${SOURCE}\..\mivora.ico"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Mivora"
!define CLASS "Mivora.Issue"

Section
    !define INSTALL
    !include "${FILES}"
    !undef INSTALL
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Mivora.lnk" "$INSTDIR\mivora.exe"

    WriteRegStr HKCU "Software\Classes\.rs" "" "${CLASS}"
    WriteRegStr HKCU "Software\Classes\.rs\OpenWithProgids" "${CLASS}" ""
    WriteRegStr HKCU "Software\Classes\${CLASS}" "" "Mivora issue"
    WriteRegStr HKCU "Software\Classes\${CLASS}\DefaultIcon" "" "$INSTDIR\mivora.exe,0"
    WriteRegStr HKCU "Software\Classes\${CLASS}\shell\open\command" "" '"$INSTDIR\mivora.exe" "%1"'

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Mivora"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mivora.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; Explorer picks up the new file type.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    !include "${FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Mivora.lnk"

    ; .rs goes back to what it was only where it is still ours.
    ReadRegStr $0 HKCU "Software\Classes\.rs" ""
    StrCmp $0 "${CLASS}" 0 +2
        DeleteRegValue HKCU "Software\Classes\.rs" ""
    DeleteRegValue HKCU "Software\Classes\.rs\OpenWithProgids" "${CLASS}"
    DeleteRegKey /ifempty HKCU "Software\Classes\.rs\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "Software\Classes\.rs"
    DeleteRegKey HKCU "Software\Classes\${CLASS}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
