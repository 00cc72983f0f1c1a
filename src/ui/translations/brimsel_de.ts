<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>MainMenus</name>
    <message>
        <location filename="../app/MainMenus.cpp" line="+36"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open Recent</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Edit Mode</source>
        <translation>Bearbeitungsmodus</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Delete Line</source>
        <translation>Zeile löschen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Find Previous</source>
        <translation>Rückwärts suchen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Comment Lines</source>
        <translation>Zeilen auskommentieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Text Size</source>
        <translation>Textgröße</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Larger</source>
        <translation>Größer</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Smaller</source>
        <translation>Kleiner</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>High Contrast</source>
        <translation>Hoher Kontrast</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Project</source>
        <translation>&amp;Projekt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Compile</source>
        <translation>Kompilieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Toggle Breakpoint</source>
        <translation>Haltepunkt umschalten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>About</source>
        <translation>Über Brimsel</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The language changes when Brimsel is started again.</source>
        <translation>Die Sprache wechselt beim nächsten Start von Brimsel.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../source/CompileCommand.cpp" line="+65"/>
        <source>Assembling...</source>
        <translation>Assembliere...</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>%1 bytes, %2 listing lines, %3 written</source>
        <translation>%1 Bytes, %2 Listingzeilen, %3 geschrieben</translation>
    </message>
    <message>
        <location line="-57"/>
        <source>%1 line %2: Warning: %3</source>
        <translation>%1 Zeile %2: Warnung: %3</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>; 1 warning: %1</source>
        <translation>; 1 Warnung: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>; %1 warnings, first: %2</source>
        <translation>; %1 Warnungen, erste: %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The text places no bytes; no HEX file was written.</source>
        <translation>Der Text legt keine Bytes ab; es wurde keine HEX-Datei geschrieben.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 line %2: %3</source>
        <translation>%1 Zeile %2: %3</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <location filename="../editor/EditorCommands.cpp" line="+23"/>
        <source>A NUL character cannot be stored in a source file: the text after it would not be read back. The text was not inserted.</source>
        <translation>Ein NUL-Zeichen kann nicht in einer Quelldatei gespeichert werden: Der Text danach würde nicht wieder eingelesen. Der Text wurde nicht eingefügt.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&quot;%1&quot; cannot be stored in a source file, which holds single-byte (Latin-1) characters only. The text was not inserted.</source>
        <translation>„%1“ kann nicht in einer Quelldatei gespeichert werden, die nur Ein-Byte-Zeichen (Latin-1) enthält. Der Text wurde nicht eingefügt.</translation>
    </message>
    <message>
        <location filename="../source/FileCommands.cpp" line="+20"/>
        <source>Source Files [*.s] (*.s)</source>
        <translation>Quelldateien [*.s] (*.s)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+3"/>
        <source>Text Files [*.txt] (*.txt)</source>
        <translation>Textdateien [*.txt] (*.txt)</translation>
    </message>
    <message>
        <location line="-2"/>
        <location line="+3"/>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>List Files [*.l] (*.l)</source>
        <translation>Listingdateien [*.l] (*.l)</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Save Listing As</source>
        <translation>Listing speichern unter</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Cannot open file %1: there is no such file</source>
        <translation>Datei %1 kann nicht geöffnet werden: Es gibt keine solche Datei</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>%1 is read-only; use Save As</source>
        <translation>%1 ist schreibgeschützt; verwenden Sie „Speichern unter“</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The folder %1 cannot be written, so %2 was not saved; use Save As to keep the program in a folder of your own.</source>
        <translation>In den Ordner %1 kann nicht geschrieben werden, daher wurde %2 nicht gespeichert; verwenden Sie „Speichern unter“, um das Programm in einem eigenen Ordner abzulegen.</translation>
    </message>
    <message>
        <location filename="../editor/Search.cpp" line="+91"/>
        <source>&quot;%1&quot; not found</source>
        <translation>„%1“ nicht gefunden</translation>
    </message>
    <message numerus="yes">
        <location line="+34"/>
        <source>%n occurrence(s) replaced</source>
        <translation>
            <numerusform>%n Vorkommen ersetzt</numerusform>
            <numerusform>%n Vorkommen ersetzt</numerusform>
        </translation>
    </message>
    <message>
        <location line="+38"/>
        <source>&quot;%1&quot;: search went on from the end of the text</source>
        <translation>„%1“: Suche am Ende des Textes fortgesetzt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&quot;%1&quot;: search went on from the start of the text</source>
        <translation>„%1“: Suche am Anfang des Textes fortgesetzt</translation>
    </message>
    <message>
        <location filename="../simulator/ListingPane.cpp" line="+29"/>
        <source>Toggle Brekpoint</source>
        <translation>Haltepunkt umschalten</translation>
    </message>
    <message>
        <location filename="../source/SourceFiles.cpp" line="+82"/>
        <source>Save Changes?</source>
        <translation>Änderungen speichern?</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>%1 holds a NUL byte: text after byte %2 was not loaded.</source>
        <translation>%1 enthält ein NUL-Byte: Der Text nach Byte %2 wurde nicht geladen.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1 has LF line ends: it is saved with CR LF.</source>
        <translation>%1 hat LF-Zeilenenden: Die Datei wird mit CR LF gespeichert.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 has CR line ends: it is saved with CR LF.</source>
        <translation>%1 hat CR-Zeilenenden: Die Datei wird mit CR LF gespeichert.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 has mixed line ends: it is saved with CR LF throughout.</source>
        <translation>%1 hat gemischte Zeilenenden: Die Datei wird durchgehend mit CR LF gespeichert.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1 was deleted by another program; Save writes it again</source>
        <translation>%1 wurde von einem anderen Programm gelöscht; Speichern schreibt die Datei neu</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>%1 was changed by another program; Save asks before overwriting it</source>
        <translation>%1 wurde von einem anderen Programm geändert; Speichern fragt, bevor es die Datei überschreibt</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 was changed by another program and has been reloaded</source>
        <translation>%1 wurde von einem anderen Programm geändert und neu geladen</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>%1 was changed by another program.</source>
        <translation>%1 wurde von einem anderen Programm geändert.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Overwrite it with the text shown, reload the file and drop the changes made here, or cancel?</source>
        <translation>Mit dem angezeigten Text überschreiben, die Datei neu laden und die hier gemachten Änderungen verwerfen, oder abbrechen?</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 reloaded as the other program left it</source>
        <translation>%1 neu geladen, wie das andere Programm sie hinterlassen hat</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The text holds characters that a source file cannot store; %1 was not written.</source>
        <translation>Der Text enthält Zeichen, die eine Quelldatei nicht speichern kann; %1 wurde nicht geschrieben.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 was loaded only up to byte %2 of its %3 bytes. Saving replaces the whole file with the text shown, and the bytes after that are lost. Save anyway?</source>
        <translation>%1 wurde nur bis Byte %2 von %3 Bytes geladen. Speichern ersetzt die ganze Datei durch den angezeigten Text, und die Bytes danach gehen verloren. Trotzdem speichern?</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <location filename="../simulator/StateGrids.cpp" line="+226"/>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Register</source>
        <translation>Register</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>alias %1</source>
        <translation>Alias %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>changed by the last run</source>
        <translation>vom letzten Lauf geändert</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>typed during the run: taken over when it ends</source>
        <translation>während des Laufs eingegeben: wird am Ende übernommen</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1: &quot;%2&quot; is no number and reads as 0</source>
        <translation>%1: „%2“ ist keine Zahl und wird als 0 gelesen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: %2 is cut to 16 bits and reads as %3</source>
        <translation>%1: %2 wird auf 16 Bit gekürzt und als %3 gelesen</translation>
    </message>
    <message>
        <location filename="../devices/DeviceAccessibles.cpp" line="+108"/>
        <source>LED %1 on</source>
        <translation>LED %1 an</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>LED %1 off</source>
        <translation>LED %1 aus</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Digit %1: %2</source>
        <translation>Ziffer %1: %2</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>blank</source>
        <translation>leer</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>segments %1</source>
        <translation>Segmente %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 and point</source>
        <translation>%1 und Punkt</translation>
    </message>
    <message>
        <location filename="../display/Accessibility.cpp" line="+311"/>
        <source>breakpoint</source>
        <translation>Haltepunkt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>next instruction</source>
        <translation>nächster Befehl</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>erased</source>
        <translation>gelöscht</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Scrolls %1 vertically</source>
        <translation>Senkrechter Bildlauf für %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Scrolls %1 horizontally</source>
        <translation>Waagerechter Bildlauf für %1</translation>
    </message>
    <message>
        <location filename="../app/Settings.cpp" line="+39"/>
        <source>Settings cannot be saved: the user&apos;s configuration folder is not known (HOME is not set).</source>
        <translation>Einstellungen können nicht gespeichert werden: Der Konfigurationsordner des Benutzers ist nicht bekannt (HOME ist nicht gesetzt).</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Settings cannot be saved: %1 cannot be written.</source>
        <translation>Einstellungen können nicht gespeichert werden: %1 kann nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>qtmodel::BreakpointTable</name>
    <message>
        <location filename="../../qtmodel/BreakpointTable.cpp" line="+87"/>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Where</source>
        <translation>Wo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Condition</source>
        <translation>Bedingung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Hit count</source>
        <translation>Trefferzahl</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Passes</source>
        <translation>Durchläufe</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>%1 (listing line %2)</source>
        <translation>%1 (Listingzeile %2)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>breakpoint %1 on</source>
        <translation>Haltepunkt %1 an</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>breakpoint %1 off</source>
        <translation>Haltepunkt %1 aus</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>stop on pass %1</source>
        <translation>anhalten beim %1. Durchlauf</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>every pass</source>
        <translation>bei jedem Durchlauf</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>watchpoint %1 on</source>
        <translation>Überwachungspunkt %1 an</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>watchpoint %1 off</source>
        <translation>Überwachungspunkt %1 aus</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>written</source>
        <translation>geschrieben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>changes</source>
        <translation>sich ändert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>= %1</source>
        <translation>= %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>holds %1</source>
        <translation>gleich %1</translation>
    </message>
</context>
<context>
    <name>ui::BoardActions</name>
    <message>
        <location filename="../connection/BoardActions.cpp" line="+40"/>
        <source>Actions</source>
        <translation>Aktionen</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+28"/>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <location line="-27"/>
        <location line="+5"/>
        <location line="+4"/>
        <location line="+20"/>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>Signed</source>
        <translation>Mit Vorzeichen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>(hex)</source>
        <translation>(hex)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reset PC</source>
        <translation>PC zurücksetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop CPU</source>
        <translation>CPU anhalten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start CPU</source>
        <translation>CPU starten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Step CPU</source>
        <translation>CPU-Einzelschritt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reset modules, RD, RE, RF</source>
        <translation>Module, RD, RE, RF zurücksetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Flash Addr (hex)</source>
        <translation>Flash-Adr. (hex)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Flash Data (hex)</source>
        <translation>Flash-Daten (hex)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>WrNext</source>
        <translation>SchrNächst</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>RdNext</source>
        <translation>LesNächst</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Enable Write</source>
        <translation>Schreiben freigeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Erase Flash</source>
        <translation>Flash löschen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Board port</source>
        <translation>Port der Platine</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Port value</source>
        <translation>Portwert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Accumulator A</source>
        <translation>Akkumulator A</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Program counter, hexadecimal</source>
        <translation>Programmzähler, hexadezimal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Flash address, hexadecimal</source>
        <translation>Flash-Adresse, hexadezimal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Flash data, hexadecimal</source>
        <translation>Flash-Daten, hexadezimal</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Writes the value to the board&apos;s port</source>
        <translation>Schreibt den Wert in den Port der Platine</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reads the board&apos;s port</source>
        <translation>Liest den Port der Platine</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reads the board&apos;s accumulator A</source>
        <translation>Liest den Akkumulator A der Platine</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reads the board&apos;s program counter</source>
        <translation>Liest den Programmzähler der Platine</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Writes the byte at the flash address</source>
        <translation>Schreibt das Byte an der Flash-Adresse</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Moves to the next flash address and writes the byte there</source>
        <translation>Geht zur nächsten Flash-Adresse und schreibt das Byte dort</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reads the byte at the flash address</source>
        <translation>Liest das Byte an der Flash-Adresse</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Moves to the next flash address and reads the byte there</source>
        <translation>Geht zur nächsten Flash-Adresse und liest das Byte dort</translation>
    </message>
    <message>
        <location line="+81"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>ui::BreakpointsDock</name>
    <message>
        <location filename="../docks/BreakpointsDock.cpp" line="+200"/>
        <source>Breakpoints and watchpoints</source>
        <translation>Haltepunkte und Überwachungspunkte</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Add &amp;Watch...</source>
        <translation>Über&amp;wachung hinzufügen...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Edit...</source>
        <translation>&amp;Bearbeiten...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>%1 (listing line %2)</source>
        <translation>%1 (Listingzeile %2)</translation>
    </message>
</context>
<context>
    <name>ui::ConditionDialog</name>
    <message>
        <location line="-122"/>
        <source>Breakpoint at %1</source>
        <translation>Haltepunkt bei %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Condition</source>
        <translation>Bedingung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>always, or e.g. R3 = 5 AND P1 &lt;&gt; 0</source>
        <translation>immer, oder z. B. R3 = 5 AND P1 &lt;&gt; 0</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stop on pass</source>
        <translation>Anhalten beim Durchlauf</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>every pass</source>
        <translation>bei jedem Durchlauf</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A pass is a time the line runs while the condition holds. Compare R1-RF and P0-PF with =, &lt;&gt;, &lt;, &lt;=, &gt;, &gt;= against a number or another register; join with AND, OR.</source>
        <translation>Ein Durchlauf ist jede Ausführung der Zeile, während die Bedingung gilt. Vergleichen Sie R1-RF und P0-PF mit =, &lt;&gt;, &lt;, &lt;=, &gt;, &gt;= mit einer Zahl oder einem anderen Register; verknüpfen Sie mit AND, OR.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;Condition:</source>
        <translation>&amp;Bedingung:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop on &amp;pass:</source>
        <translation>Anhalten beim &amp;Durchlauf:</translation>
    </message>
</context>
<context>
    <name>ui::CoreTexts</name>
    <message>
        <location filename="../app/CoreTexts.cpp" line="+10"/>
        <source>en</source>
        <comment>The code of this translation&apos;s language, which chooses the catalogue of the core&apos;s messages (de)</comment>
        <translation>de</translation>
    </message>
</context>
<context>
    <name>ui::DevicePanel</name>
    <message>
        <location filename="../devices/DevicePanel.cpp" line="+50"/>
        <source>1 button</source>
        <translation>1 Taster</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 buttons</source>
        <translation>%1 Taster</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>1 digit</source>
        <translation>1 Ziffer</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 digits</source>
        <translation>%1 Ziffern</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>hexadecimal</source>
        <translation>hexadezimal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>decimal</source>
        <translation>dezimal</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>LEDs</source>
        <translation>LEDs</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Switches</source>
        <translation>Schalter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Push buttons</source>
        <translation>Taster</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Seven-segment display</source>
        <translation>Siebensegmentanzeige</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Number display</source>
        <translation>Zahlenanzeige</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Keypad</source>
        <translation>Tastenfeld</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Add device</source>
        <translation>Gerät hinzufügen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Default wiring</source>
        <translation>Standardverdrahtung</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>the devices</source>
        <translation>die Geräte</translation>
    </message>
    <message>
        <location line="+106"/>
        <source>No devices are wired. Add one with &quot;Add device&quot;.</source>
        <translation>Es sind keine Geräte angeschlossen. Fügen Sie eines mit „Gerät hinzufügen“ hinzu.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The port the device is wired to</source>
        <translation>Der Port, an den das Gerät angeschlossen ist</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Port of the %1</source>
        <translation>Port für %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Option of the %1</source>
        <translation>Option für %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>and %1</source>
        <translation>und %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Take the device off the board</source>
        <translation>Das Gerät von der Platine nehmen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove the %1</source>
        <translation>%1 entfernen</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>LEDs on %1</source>
        <translation>LEDs an %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Seven-segment display on %1</source>
        <translation>Siebensegmentanzeige an %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Number display on %1</source>
        <translation>Zahlenanzeige an %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Switch %1: sets bit %1 while on</source>
        <translation>Schalter %1: setzt Bit %1, solange er an ist</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Sets bit %1 while held down</source>
        <translation>Setzt Bit %1, solange er gedrückt ist</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Push button %1</source>
        <translation>Taster %1</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Key %1</source>
        <translation>Taste %1</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Switch %1 on</source>
        <translation>Schalter %1 ein</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Switch %1 off</source>
        <translation>Schalter %1 aus</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Last key: %1</source>
        <translation>Letzte Taste: %1</translation>
    </message>
</context>
<context>
    <name>ui::DisassemblyModel</name>
    <message>
        <location filename="../simulator/MemoryView.cpp" line="+197"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>address %1, bytes %2: %3</source>
        <translation>Adresse %1, Bytes %2: %3</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>Addr</source>
        <translation>Adr.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bytes</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Label</source>
        <translation>Marke</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction</source>
        <translation>Befehl</translation>
    </message>
</context>
<context>
    <name>ui::FindReplaceDialog</name>
    <message>
        <location filename="../editor/FindReplaceDialog.cpp" line="+20"/>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Fi&amp;nd what:</source>
        <translation>Su&amp;chen nach:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Re&amp;place with:</source>
        <translation>Erset&amp;zen durch:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Find Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Replace &amp;All</source>
        <translation>&amp;Alle ersetzen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ui::GridsScroller</name>
    <message>
        <location filename="../simulator/GridsScroller.cpp" line="+23"/>
        <source>Scroll the registers and ports</source>
        <translation>Bildlauf der Register und Ports</translation>
    </message>
</context>
<context>
    <name>ui::HelpWindow</name>
    <message>
        <location filename="../app/HelpWindow.cpp" line="+138"/>
        <location line="+24"/>
        <source>Brimsel Help</source>
        <translation>Brimsel-Hilfe</translation>
    </message>
    <message>
        <location line="-12"/>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Brimsel Help: %1</source>
        <translation>Brimsel-Hilfe: %1</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>qrc:/help/</source>
        <comment>the folder of the help pages in the window&apos;s language</comment>
        <translation>qrc:/help/de/</translation>
    </message>
</context>
<context>
    <name>ui::InspectDocks</name>
    <message>
        <location filename="../docks/InspectDocks.cpp" line="+32"/>
        <source>Symbols</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Breakpoints</source>
        <translation>Haltepunkte</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Breakpoint Condition...</source>
        <translation>Haltepunktbedingung...</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>%1 is defined on listing line %2</source>
        <translation>%1 ist in Listingzeile %2 definiert</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 is defined in %2, line %3</source>
        <translation>%1 ist in %2, Zeile %3 definiert</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is defined on line %2</source>
        <translation>%1 ist in Zeile %2 definiert</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Counting the instructions of the runs for the profile...</source>
        <translation>Die Befehle der Läufe werden für das Profil gezählt...</translation>
    </message>
</context>
<context>
    <name>ui::ListingModel</name>
    <message>
        <location filename="../simulator/ListingModel.cpp" line="+95"/>
        <source>blank</source>
        <translation>leer</translation>
    </message>
</context>
<context>
    <name>ui::MemoryModel</name>
    <message>
        <location filename="../simulator/MemoryView.cpp" line="-147"/>
        <source>Address %1</source>
        <translation>Adresse %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Characters %1</source>
        <translation>Zeichen %1</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>address %1: %2</source>
        <translation>Adresse %1: %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Addr</source>
        <translation>Adr.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ASCII</source>
        <translation>ASCII</translation>
    </message>
</context>
<context>
    <name>ui::MemoryView</name>
    <message>
        <location line="+210"/>
        <source>Memory bytes</source>
        <translation>Speicherbytes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Disassembly</source>
        <translation>Disassemblierung</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Disassemble from this address (hex)</source>
        <translation>Ab dieser Adresse disassemblieren (hex)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Disassembly start address</source>
        <translation>Startadresse der Disassemblierung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Follow</source>
        <translation>Folgen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Keep the next instruction in sight</source>
        <translation>Den nächsten Befehl im Blick behalten</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>From</source>
        <translation>Ab</translation>
    </message>
</context>
<context>
    <name>ui::OperationsModel</name>
    <message>
        <location filename="../docks/ProfileDock.cpp" line="+156"/>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Count</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Share</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>halt</source>
        <translation>Halt</translation>
    </message>
</context>
<context>
    <name>ui::ProfileDock</name>
    <message>
        <location line="+21"/>
        <source>Execution profile by line</source>
        <translation>Ausführungsprofil nach Zeilen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Execution profile by operation</source>
        <translation>Ausführungsprofil nach Operationen</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>1 instruction executed since the last Compile or Reset</source>
        <translation>1 Befehl ausgeführt seit der letzten Übersetzung oder dem letzten Zurücksetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 instructions executed since the last Compile or Reset</source>
        <translation>%1 Befehle ausgeführt seit der letzten Übersetzung oder dem letzten Zurücksetzen</translation>
    </message>
</context>
<context>
    <name>ui::ProfileModel</name>
    <message>
        <location line="-127"/>
        <source>Count</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Share</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Addr</source>
        <translation>Adr.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Statement</source>
        <translation>Anweisung</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>none</source>
        <translation>keine</translation>
    </message>
</context>
<context>
    <name>ui::RunPanel</name>
    <message>
        <location filename="../simulator/RunPanel.cpp" line="+63"/>
        <source>Running back... %1 %</source>
        <translation>Zurücklaufen... %1 %</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Step</source>
        <translation>Einzelschritt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reset All</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Step Back</source>
        <translation>Schritt zurück</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Run Back</source>
        <translation>Zurücklaufen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Run to Cursor</source>
        <translation>Bis zum Cursor ausführen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Full Speed</source>
        <translation>Volle Geschwindigkeit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>1 instruction per second</source>
        <translation>1 Befehl pro Sekunde</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 instructions per second</source>
        <translation>%1 Befehle pro Sekunde</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Memory</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Devices</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Running...</source>
        <translation>Läuft...</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>1 instruction</source>
        <translation>1 Befehl</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 instructions</source>
        <translation>%1 Befehlen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Erased byte ahead: R0 set to 65535, the next run starts at address 0</source>
        <translation>Gelöschtes Byte voraus: R0 auf 65535 gesetzt, der nächste Lauf beginnt an Adresse 0</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Halted</source>
        <translation>Angehalten (Halt)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Halted after %1</source>
        <translation>Halt nach %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>One instruction executed</source>
        <translation>Ein Befehl ausgeführt</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Breakpoint reached after %1: %2</source>
        <translation>Haltepunkt erreicht nach %1: %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Watchpoint reached after %1: %2</source>
        <translation>Überwachungspunkt erreicht nach %1: %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reached the selected line, %2, after %1</source>
        <translation>Gewählte Zeile, %2, erreicht nach %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Stopped at %2 after %1</source>
        <translation>Angehalten bei %2 nach %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source> (the grids had been changed: Step Back goes back to that change at most)</source>
        <translation> (die Tabellen wurden geändert: Schritt zurück geht höchstens bis zu dieser Änderung zurück)</translation>
    </message>
    <message>
        <location line="+68"/>
        <source>%1 executed</source>
        <translation>%1 ausgeführt</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>One instruction undone</source>
        <translation>Ein Befehl rückgängig gemacht</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Running back...</source>
        <translation>Zurücklaufen...</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Run Back stopped; nothing undone</source>
        <translation>Zurücklaufen angehalten; nichts rückgängig gemacht</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Back at the start of the history (1 instruction undone)</source>
        <translation>Zurück am Anfang des Verlaufs (1 Befehl rückgängig gemacht)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Back at the previous breakpoint stop (1 instruction undone)</source>
        <translation>Zurück am vorigen Haltepunkt-Stopp (1 Befehl rückgängig gemacht)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Back at the start of the history (%1 instructions undone)</source>
        <translation>Zurück am Anfang des Verlaufs (%1 Befehle rückgängig gemacht)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Back at the previous breakpoint stop (%1 instructions undone)</source>
        <translation>Zurück am vorigen Haltepunkt-Stopp (%1 Befehle rückgängig gemacht)</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>The selected line holds no instruction</source>
        <translation>Die ausgewählte Zeile enthält keinen Befehl</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Reset: the next run starts at address 1</source>
        <translation>Zurückgesetzt: Der nächste Lauf beginnt an Adresse 1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Reset all: registers and ports are 0</source>
        <translation>Alles zurückgesetzt: Register und Ports sind 0</translation>
    </message>
</context>
<context>
    <name>ui::SimulatorControls</name>
    <message>
        <location filename="../simulator/SimulatorControls.cpp" line="+28"/>
        <source>Compile + Simulation</source>
        <translation>Kompilieren + Simulation</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+53"/>
        <source>Compile</source>
        <translation>Kompilieren</translation>
    </message>
    <message>
        <location line="-52"/>
        <location line="+53"/>
        <source>Edit mode</source>
        <translation>Bearbeitungsmodus</translation>
    </message>
    <message>
        <location line="-52"/>
        <source>RUN</source>
        <translation>START</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>STEP</source>
        <translation>SCHRITT</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>STOP</source>
        <translation>STOPP</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>BACK</source>
        <translation>ZURÜCK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Step back: undo the last instruction (Shift+F8)</source>
        <translation>Schritt zurück: den letzten Befehl rückgängig machen (Umschalt+F8)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Assembles the source and switches to simulation mode (Ctrl+F9)</source>
        <translation>Übersetzt den Quelltext und wechselt in den Simulationsmodus (Strg+F9)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Back to the source editor (Ctrl+E)</source>
        <translation>Zurück zum Quelltexteditor (Strg+E)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Runs the program until it halts, reaches a breakpoint or is stopped (F5)</source>
        <translation>Führt das Programm aus, bis es anhält, einen Haltepunkt erreicht oder gestoppt wird (F5)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Executes one instruction (F8)</source>
        <translation>Führt einen Befehl aus (F8)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Undoes the last instruction (Shift+F8)</source>
        <translation>Macht den letzten Befehl rückgängig (Umschalt+F8)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stops the run (Shift+F5)</source>
        <translation>Stoppt den Lauf (Umschalt+F5)</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
</context>
<context>
    <name>ui::StateGrids</name>
    <message>
        <location filename="../simulator/StateGrids.cpp" line="+59"/>
        <location line="+6"/>
        <source>Registers</source>
        <translation>Register</translation>
    </message>
    <message>
        <location line="-4"/>
        <location line="+5"/>
        <source>Ports</source>
        <translation>Ports</translation>
    </message>
    <message>
        <location line="+120"/>
        <source>&amp;Decimal</source>
        <translation>&amp;Dezimal</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>&amp;Hexadecimal ($)</source>
        <translation>&amp;Hexadezimal ($)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>&amp;Signed decimal</source>
        <translation>Dezimal mit &amp;Vorzeichen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Binary</source>
        <translation>&amp;Binär</translation>
    </message>
</context>
<context>
    <name>ui::SymbolsDock</name>
    <message>
        <location filename="../docks/SymbolsDock.cpp" line="+86"/>
        <source>Filter names</source>
        <translation>Namen filtern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Filter symbol names</source>
        <translation>Symbolnamen filtern</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Clear the filter</source>
        <translation>Filter leeren</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Symbols</source>
        <translation>Symbole</translation>
    </message>
</context>
<context>
    <name>ui::SymbolsModel</name>
    <message>
        <location line="-52"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Double-click to show where %1 is defined</source>
        <translation>Doppelklick zeigt, wo %1 definiert ist</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>label</source>
        <translation>Marke</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>EQU</source>
        <translation>EQU</translation>
    </message>
</context>
<context>
    <name>ui::TForm1</name>
    <message>
        <location filename="../MainControls.cpp" line="+79"/>
        <source>Ln %1, Col %2</source>
        <translation>Z %1, Sp %2</translation>
    </message>
    <message>
        <location filename="../Unit1.cpp" line="+86"/>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <location filename="../MainControls.cpp" line="-11"/>
        <source>Source editor</source>
        <translation>Quelltexteditor</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The program&apos;s source text; F6 moves on to the grids and the docks</source>
        <translation>Der Quelltext des Programms; F6 wechselt zu den Tabellen und Docks</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Listing</source>
        <translation>Listing</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The listing of the last Compile; F9 toggles the breakpoint of the selected line</source>
        <translation>Das Listing der letzten Übersetzung; F9 schaltet den Haltepunkt der gewählten Zeile um</translation>
    </message>
    <message>
        <location filename="../Unit1.cpp" line="+126"/>
        <source>Compile</source>
        <translation>Kompilieren</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
</context>
<context>
    <name>ui::TForm3</name>
    <message>
        <location filename="../ConnectionControls.cpp" line="+30"/>
        <location filename="../Unit3.cpp" line="+175"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+25"/>
        <location filename="../Unit3.cpp" line="-26"/>
        <location line="+14"/>
        <source>Actions</source>
        <translation>Aktionen</translation>
    </message>
    <message>
        <location line="-29"/>
        <source>Serial port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <location filename="../Unit3.cpp" line="-125"/>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Board simulator</source>
        <translation>Platinensimulator</translation>
    </message>
    <message>
        <location line="+85"/>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>%1-portti ei toimi</source>
        <translation>Port %1 funktioniert nicht</translation>
    </message>
    <message>
        <location filename="../ConnectionControls.cpp" line="+29"/>
        <location filename="../Unit3.cpp" line="+22"/>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <location filename="../Unit3.cpp" line="+8"/>
        <source>Port</source>
        <translation>Port</translation>
    </message>
</context>
<context>
    <name>ui::TUpDown</name>
    <message>
        <location filename="../connection/TUpDown.cpp" line="+17"/>
        <source>Next flash address</source>
        <translation>Nächste Flash-Adresse</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Previous flash address</source>
        <translation>Vorige Flash-Adresse</translation>
    </message>
</context>
<context>
    <name>ui::TestCasesModel</name>
    <message>
        <location filename="../docks/TestsDock.cpp" line="+44"/>
        <source>Case</source>
        <translation>Fall</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>pass</source>
        <translation>bestanden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>fail: </source>
        <translation>nicht bestanden: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>error: </source>
        <translation>Fehler: </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Double-click to open this run in the simulator</source>
        <translation>Doppelklick öffnet diesen Lauf im Simulator</translation>
    </message>
</context>
<context>
    <name>ui::TestCommands</name>
    <message>
        <location filename="../docks/TestCommands.cpp" line="+33"/>
        <source>Tests</source>
        <translation>Tests</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Testing... %1 of %2</source>
        <translation>Teste... %1 von %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Tests: %1 of %2 passed</source>
        <translation>Tests: %1 von %2 bestanden</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Open Exercise...</source>
        <translation>Übung öffnen...</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Open Tests...</source>
        <translation>Tests öffnen...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Run Tests</source>
        <translation>Tests ausführen</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+3"/>
        <source>Task</source>
        <translation>Aufgabe</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Open Tests</source>
        <translation>Tests öffnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Test Files (*.toml);;All Files (*)</source>
        <translation>Testdateien (*.toml);;Alle Dateien (*)</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>No case named &quot;%1&quot; in %2</source>
        <translation>Kein Fall namens „%1“ in %2</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>The exercise of %1 cannot be read: %2</source>
        <translation>Die Übung zu %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Exercise &quot;%1&quot;: its task and tests are loaded</source>
        <translation>Übung „%1“: Aufgabe und Tests sind geladen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Open Exercise</source>
        <translation>Übung öffnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Exercises (exercise.toml);;All Files (*)</source>
        <translation>Übungen (exercise.toml);;Alle Dateien (*)</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Exercise &quot;%1&quot;: save your program where you like, then press Ctrl+T to run its tests</source>
        <translation>Übung „%1“: Speichern Sie Ihr Programm, wo Sie möchten, und drücken Sie dann Strg+T, um die Tests auszuführen</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>No test cases to run</source>
        <translation>Keine Testfälle auszuführen</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>The program has changed since the tests ran: run them again</source>
        <translation>Das Programm hat sich seit dem Testlauf geändert: Führen Sie die Tests erneut aus</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Case &quot;%1&quot; opened after instruction %2%3</source>
        <translation>Fall „%1“ nach Befehl %2 geöffnet%3</translation>
    </message>
</context>
<context>
    <name>ui::TestsDock</name>
    <message>
        <location filename="../docks/TestsDock.cpp" line="+42"/>
        <source>Failed only</source>
        <translation>Nur fehlgeschlagene</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show only the cases that failed in the last run</source>
        <translation>Nur die Fälle zeigen, die im letzten Lauf fehlgeschlagen sind</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Test cases</source>
        <translation>Testfälle</translation>
    </message>
    <message>
        <location line="+106"/>
        <source>No test file: Project &gt; Open Tests... or a file beside the source named like it with .tests.toml</source>
        <translation>Keine Testdatei: Projekt &gt; Tests öffnen... oder eine Datei neben der Quelle mit deren Namen und .tests.toml</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No test file %1</source>
        <translation>Keine Testdatei %1</translation>
    </message>
    <message numerus="yes">
        <location line="+15"/>
        <source>%1: %n case(s)</source>
        <translation>
            <numerusform>%1: %n Fall</numerusform>
            <numerusform>%1: %n Fälle</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+17"/>
        <source>Running %n case(s)...</source>
        <translation>
            <numerusform>Führe %n Fall aus...</numerusform>
            <numerusform>Führe %n Fälle aus...</numerusform>
        </translation>
    </message>
    <message>
        <location line="+20"/>
        <source>%1 of %2 passed</source>
        <translation>%1 von %2 bestanden</translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>%1 of %2 passed; %3 changed during the run and was read again: %n case(s), not run yet</source>
        <translation>
            <numerusform>%1 von %2 bestanden; %3 wurde während des Laufs geändert und neu gelesen: %n Fall, noch nicht ausgeführt</numerusform>
            <numerusform>%1 von %2 bestanden; %3 wurde während des Laufs geändert und neu gelesen: %n Fälle, noch nicht ausgeführt</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ui::UploadPanel</name>
    <message>
        <location filename="../connection/UploadPanel.cpp" line="+29"/>
        <source>Upload Program</source>
        <translation>Programm hochladen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Choose the HEX file</source>
        <translation>HEX-Datei auswählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Verify</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Read every written byte back and compare</source>
        <translation>Jedes geschriebene Byte zurücklesen und vergleichen</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>HEX file</source>
        <translation>HEX-Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Upload progress</source>
        <translation>Fortschritt des Hochladens</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Hex Files (*.hex)</source>
        <translation>HEX-Dateien (*.hex)</translation>
    </message>
    <message>
        <location line="+53"/>
        <source>Uploading %1</source>
        <translation>Lade %1 hoch</translation>
    </message>
</context>
<context>
    <name>ui::WatchDialog</name>
    <message>
        <location filename="../docks/BreakpointsDock.cpp" line="-92"/>
        <source>Edit Watchpoint</source>
        <translation>Überwachungspunkt bearbeiten</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Add Watchpoint</source>
        <translation>Überwachungspunkt hinzufügen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Register or port</source>
        <translation>Register oder Port</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Stop when</source>
        <translation>Anhalten, wenn</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>is written</source>
        <translation>geschrieben wird</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>changes</source>
        <translation>sich ändert</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>becomes</source>
        <translation>gleich wird</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>holds</source>
        <translation>gleich ist</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>a number: 5, -1, $FF</source>
        <translation>eine Zahl: 5, -1, $FF</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Register or port:</source>
        <translation>&amp;Register oder Port:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Stop when it:</source>
        <translation>&amp;Anhalten, wenn der Wert:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Value:</source>
        <translation>&amp;Wert:</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>The value is not a number (decimal, or $ and hex digits).</source>
        <translation>Der Wert ist keine Zahl (dezimal, oder $ und Hexadezimalziffern).</translation>
    </message>
</context>
</TS>
