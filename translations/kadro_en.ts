<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>Accessibility</name>
    <message>
        <source>%1. %2, %3</source>
        <translation>%1. %2, %3</translation>
    </message>
    <message>
        <source>Fallen lassen</source>
        <translation>Drop</translation>
    </message>
    <message>
        <source>Punkte</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Verbleibende Zeit; Drücken wechselt zwischen Sekunden und Minuten</source>
        <translation>Time left; press to switch between seconds and minutes</translation>
    </message>
    <message>
        <source>Anzeige</source>
        <translation>Panel</translation>
    </message>
    <message>
        <source>Punkte-Liste</source>
        <translation>High scores</translation>
    </message>
    <message>
        <source>Spielstand</source>
        <translation>Game status</translation>
    </message>
    <message>
        <source>Titelbild: Animation an oder aus</source>
        <translation>Title: animation on or off</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message numerus="yes">
        <source>%n Punkte</source>
        <translation>
            <numerusform>%n point</numerusform>
            <numerusform>%n points</numerusform>
        </translation>
    </message>
    <message>
        <source>%1. %2, %3, %4</source>
        <translation>%1. %2, %3, %4</translation>
    </message>
    <message numerus="yes">
        <source>%n Sekunden</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>Platz 1</source>
        <translation>1st place</translation>
    </message>
    <message>
        <source>Platz 2</source>
        <translation>2nd place</translation>
    </message>
    <message>
        <source>Platz 3</source>
        <translation>3rd place</translation>
    </message>
    <message>
        <source>Platz 4</source>
        <translation>4th place</translation>
    </message>
    <message>
        <source>Platz 5</source>
        <translation>5th place</translation>
    </message>
    <message numerus="yes">
        <source>Spiel beendet: %n Punkte</source>
        <translation>
            <numerusform>Game over: %n point</numerusform>
            <numerusform>Game over: %n points</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1. Platz frei</source>
        <translation>%1. No result yet</translation>
    </message>
    <message>
        <source>Formen auf den Steinen</source>
        <translation>Shapes on the stones (F)</translation>
    </message>
    <message>
        <source>Spiel angehalten</source>
        <translation>Game paused</translation>
    </message>
    <message>
        <source>Spiel geht weiter</source>
        <translation>Game goes on</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>%1: %2
„%1 --help“ zeigt die Optionen.</source>
        <translation>%1: %2
Try &apos;%1 --help&apos; for the options.</translation>
    </message>
    <message>
        <source>Unbekannte Option „%1“.</source>
        <translation>Unknown option &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>„%1“ braucht einen Wert.</source>
        <translation>Missing value after &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>„%1“ nimmt keinen Wert an.</source>
        <translation>&apos;%1&apos; takes no value.</translation>
    </message>
    <message>
        <source>Unerwartetes Argument „%1“.</source>
        <translation>Unexpected argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unbekannte Sprache „%1“ (%2).</source>
        <translation>Unknown language &apos;%1&apos; (%2).</translation>
    </message>
    <message>
        <source>kadro: Der Bildschirm „%1“ lässt sich nicht öffnen; KALEIDROP braucht einen grafischen Desktop.</source>
        <translation>kadro: cannot open the display &quot;%1&quot;; KALEIDROP needs a graphical desktop.</translation>
    </message>
    <message>
        <source>kadro: Das Fenstersystem%1 lässt sich nicht starten; KALEIDROP braucht einen grafischen Desktop.</source>
        <translation>kadro: cannot start the window system%1; KALEIDROP needs a graphical desktop.</translation>
    </message>
    <message>
        <source>kadro: %1; KALEIDROP braucht einen grafischen Desktop.</source>
        <translation>kadro: %1; KALEIDROP needs a graphical desktop.</translation>
    </message>
    <message>
        <source>kein X-Bildschirm zu öffnen (DISPLAY ist nicht gesetzt)</source>
        <translation>no X display to open (DISPLAY is not set)</translation>
    </message>
    <message>
        <source>„--export-history“ und „--import-history“ gehen nur einzeln.</source>
        <translation>“--export-history” and “--import-history” go one at a time.</translation>
    </message>
    <message>
        <source>Der Dateiname fehlt.</source>
        <translation>The file name is missing.</translation>
    </message>
    <message>
        <source>ein Anführungszeichen mitten im Feld</source>
        <translation>a quote in the middle of a field</translation>
    </message>
    <message>
        <source>Zeichen nach dem Anführungszeichen am Ende des Felds</source>
        <translation>characters after the quote that ends a field</translation>
    </message>
    <message>
        <source>ein Anführungszeichen wird nicht geschlossen</source>
        <translation>a quote is never closed</translation>
    </message>
    <message>
        <source>die Kopfzeile muss „%1“ sein</source>
        <translation>the header line must be “%1”</translation>
    </message>
    <message>
        <source>%1 Felder statt 11</source>
        <translation>%1 fields instead of 11</translation>
    </message>
    <message>
        <source>„%1“ ist keine Zeit nach ISO 8601 mit Zeitzone</source>
        <translation>“%1” is no ISO 8601 time with a time zone</translation>
    </message>
    <message>
        <source>der Name ist länger als 200 Zeichen</source>
        <translation>the name is longer than 200 characters</translation>
    </message>
    <message>
        <source>„%1“ ist in der Spalte %2 kein erlaubter Wert</source>
        <translation>“%1” is not a value the column %2 takes</translation>
    </message>
    <message>
        <source>Der Spielverlauf %1 ist nicht zu gebrauchen: %2</source>
        <translation>The game history %1 cannot be used: %2</translation>
    </message>
    <message>
        <source>Die Standardausgabe kann nicht geschrieben werden.</source>
        <translation>Standard output cannot be written.</translation>
    </message>
    <message>
        <source>%1 kann nicht geschrieben werden (%2).</source>
        <translation>%1 cannot be written (%2).</translation>
    </message>
    <message>
        <source>1 Spiel nach %1 geschrieben.</source>
        <translation>1 game written to %1.</translation>
    </message>
    <message>
        <source>%1 Spiele nach %2 geschrieben.</source>
        <translation>%1 games written to %2.</translation>
    </message>
    <message>
        <source>%1 gibt es nicht.</source>
        <translation>%1 does not exist.</translation>
    </message>
    <message>
        <source>%1 ist größer als jeder Spielverlauf (64 MiB).</source>
        <translation>%1 is larger than any game history (64 MiB).</translation>
    </message>
    <message>
        <source>%1 ist keine lesbare Datei.</source>
        <translation>%1 is not a file that can be read.</translation>
    </message>
    <message>
        <source>%1, Zeile %2: %3; nichts wurde übernommen.</source>
        <translation>%1, line %2: %3; nothing was added.</translation>
    </message>
    <message>
        <source>Aus %1: %2 Spiele hinzugefügt, %3 waren schon da.</source>
        <translation>From %1: %2 games added, %3 were there already.</translation>
    </message>
    <message>
        <source>Die Lautstärke ist eine Zahl von 0 bis 100, nicht „%1“.</source>
        <translation>The volume is a number from 0 to 100, not “%1”.</translation>
    </message>
    <message>
        <source>--key %1: %2</source>
        <translation>--key %1: %2</translation>
    </message>
    <message>
        <source>keine solche Taste</source>
        <translation>no such key</translation>
    </message>
</context>
<context>
    <name>InfoDocument</name>
    <message>
        <source>Worum es geht</source>
        <translation>How the game works</translation>
    </message>
    <message>
        <source>Links neben dem Spielfeld fährt ein Laser auf und ab. Ab und zu trifft er eine Reihe: Ihre Steine werden zu toten Steinen, die zu keiner Farbe passen. Zwei tote Steine, die beim Nachrutschen aufeinandertreffen, verschwinden als Paar.</source>
        <translation>A laser moves up and down on the left of the board. Every so often it strikes a row and turns its stones into dead stones, which match no colour. Two dead stones that meet when a column drops vanish as a pair.</translation>
    </message>
    <message>
        <source>pendelnder Stein</source>
        <translation>moving stone</translation>
    </message>
    <message>
        <source>Laser</source>
        <translation>laser</translation>
    </message>
    <message>
        <source>toter Stein</source>
        <translation>dead stone</translation>
    </message>
    <message>
        <source>wird entfernt</source>
        <translation>being removed</translation>
    </message>
    <message>
        <source>Ein Spiel dauert 360 Sekunden. Es endet früher, wenn ein Stein in der obersten Reihe liegen bleibt, wenn 500 Punkte erreicht sind oder wenn du es mit dem Knopf „Stop“ (oder der Taste S) beendest.</source>
        <translation>A game lasts 360 seconds. It ends sooner if a stone comes to rest in the top row, if you reach 500 points, or if you stop it with the “Stop” button (or the S key).</translation>
    </message>
    <message>
        <source>Die Tasten</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>Die Punkte</source>
        <translation>Scoring</translation>
    </message>
    <message>
        <source>1 Punkt</source>
        <translation>1 point</translation>
    </message>
    <message>
        <source>für jedes Feld eines Steins, der liegen bleibt</source>
        <translation>for each cell of a stone that comes to rest</translation>
    </message>
    <message>
        <source>3 Punkte</source>
        <translation>3 points</translation>
    </message>
    <message>
        <source>für jedes Feld, das verschwindet</source>
        <translation>for each cell that vanishes</translation>
    </message>
    <message>
        <source>500 Punkte</source>
        <translation>500 points</translation>
    </message>
    <message>
        <source>das Maximum: Wer es erreicht, beendet das Spiel mit Applaus</source>
        <translation>the maximum: reach it and the game ends to applause</translation>
    </message>
    <message>
        <source>360 Sekunden</source>
        <translation>360 seconds</translation>
    </message>
    <message>
        <source>die Spielzeit; die Uhr läuft ab dem ersten Pendeln des Steins</source>
        <translation>the length of a game; the clock starts when the first stone starts moving</translation>
    </message>
    <message>
        <source>Die Punkteliste</source>
        <translation>High scores</translation>
    </message>
    <message>
        <source>Die fünf besten Ergebnisse bleiben gespeichert, jeweils mit dem Namen des angemeldeten Benutzers, den Punkten und den Sekunden, die das Spiel gedauert hat. Mehr Punkte sind besser; bei gleichen Punkten gewinnt die kürzere Zeit. Nach einem Spiel zeigt die Liste das neue Ergebnis mit einer goldenen Markierung.</source>
        <translation>The five best results are kept, each with the name of the user who is logged in, the points and the number of seconds the game took. More points rank higher; on equal points, the shorter game wins. After a game, the list marks the new result in gold.</translation>
    </message>
    <message>
        <source>Tipps</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>• Zweifarbige Steine treffen zwei Spalten zugleich; achte auf beide Hälften.</source>
        <translation>• A two-colour stone lands in two columns at once; watch both halves.</translation>
    </message>
    <message>
        <source>• Tote Steine passen zu nichts. Lass sie nicht zu hoch werden – zwei von ihnen, die beim Nachrutschen aufeinanderfallen, verschwinden aber als Paar.</source>
        <translation>• Dead stones match nothing, so don&apos;t let them pile up too high – although two of them that fall onto each other when a column drops vanish as a pair.</translation>
    </message>
    <message>
        <source>• Der Laser schießt erst, wenn du Punkte hast, und nie, während ein Stein landet.</source>
        <translation>• The laser fires only once you have scored, and never while a stone is landing.</translation>
    </message>
    <message>
        <source>Die Knöpfe</source>
        <translation>Buttons</translation>
    </message>
    <message>
        <source>Fenster minimieren (M)</source>
        <translation>minimise the window (M)</translation>
    </message>
    <message>
        <source>Punkteliste zeigen (B oder P); grau, solange die Liste offen ist</source>
        <translation>show the high scores (B or P); grey while the list is open</translation>
    </message>
    <message>
        <source>Ton ein / aus (L); grau, wenn der Ton aus ist</source>
        <translation>sound on / off (L); grey while the sound is off</translation>
    </message>
    <message>
        <source>die Anzeige über dem Spielfeld schließen (Eingabetaste)</source>
        <translation>close the panel above the board (Enter)</translation>
    </message>
    <message>
        <source>Viel Spaß mit KALEIDROP!</source>
        <translation>Have fun with KALEIDROP!</translation>
    </message>
    <message>
        <source>KALEIDROP  ·  ZEL-Software  ·  Seite %1 von %2</source>
        <translation>KALEIDROP  ·  ZEL-Software  ·  Page %1 of %2</translation>
    </message>
    <message>
        <source>hellgrün: Ring</source>
        <translation>light green: ring</translation>
    </message>
    <message>
        <source>hellblau: Quadrat</source>
        <translation>light blue: square</translation>
    </message>
    <message>
        <source>rosa: Dreieck</source>
        <translation>pink: triangle</translation>
    </message>
    <message>
        <source>gelb: Raute</source>
        <translation>yellow: diamond</translation>
    </message>
    <message>
        <source>grün: Kreuz</source>
        <translation>green: cross</translation>
    </message>
    <message>
        <source>magenta: Stern</source>
        <translation>magenta: star</translation>
    </message>
    <message>
        <source>cyan: Balken</source>
        <translation>cyan: bar</translation>
    </message>
    <message>
        <source>tot: X</source>
        <translation>dead: X</translation>
    </message>
    <message>
        <source>Anleitung</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Über dem Spielfeld pendelt ein farbiger Stein hin und her; jeder zweite Stein ist zwei Felder breit. Halte die Leertaste (oder den Pfeil nach unten, oder den Dreieck-Knopf unter dem Spielfeld) gedrückt: Der Stein rastet in der nächsten Spalte ein und fällt, bis er auf einem besetzten Feld liegen bleibt. Das Spielfeld hat 9 Spalten und 14 Reihen.</source>
        <translation>A coloured stone moves back and forth above the board; every other stone is two cells wide. Hold down the space bar (or the Down arrow, or the triangle button below the board): the stone snaps into the nearest column and falls until it lands on an occupied cell. The board has 9 columns and 14 rows.</translation>
    </message>
    <message>
        <source>Landet ein Stein auf Steinen seiner eigenen Farbe, verschwindet er mit der ganzen gleichfarbigen Säule darunter. Spalten, die dabei ihren Halt verlieren, rutschen nach; fällt ein Teil dabei auf seine eigene Farbe, verschwinden beide als Paar.</source>
        <translation>When a stone lands on stones of its own colour, it vanishes together with the whole stack of that colour beneath it. Columns that lose their support drop down; if a falling piece lands on its own colour, both vanish as a pair.</translation>
    </message>
    <message>
        <source>Die Tasten sind in jeder Sprache dieselben.</source>
        <translation>The keys are the same in every language.</translation>
    </message>
    <message>
        <source>• Ein Stein auf seiner eigenen Farbe räumt die ganze gleichfarbige Säule darunter ab: Baue hohe einfarbige Türme und ernte sie mit einem passenden Stein.</source>
        <translation>• A stone that lands on its own colour clears the whole stack of that colour beneath it: build tall towers of one colour, then clear them with a matching stone.</translation>
    </message>
    <message>
        <source>KALEIDROP beenden (E oder A)</source>
        <translation>quit KALEIDROP (E or A)</translation>
    </message>
    <message>
        <source>diese Anleitung (I)</source>
        <translation>this guide (I)</translation>
    </message>
    <message>
        <source>der Dreieck-Knopf: gedrückt halten, und der Stein fällt (wie mit der Leertaste)</source>
        <translation>the triangle button: hold it down and the stone falls (as with the space bar)</translation>
    </message>
    <message>
        <source>Die Fenster</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Beim Start gleitet das Startfenster in die Mitte des Bildschirms; seine Knöpfe und Tasten stehen oben unter „Startfenster“. Die Fenster haben keinen Rahmen: Du verschiebst sie, indem du mit der Maus auf den Hintergrund oder den Titel drückst und ziehst. Verliert KALEIDROP den Fokus oder wird es minimiert, hält das Spiel an und läuft weiter, sobald du zurückkommst.</source>
        <translation>When KALEIDROP starts, the start window glides into the middle of the screen; its buttons and keys are listed above under “Start window”. The windows have no frame: to move one, drag it by its background or its title. When KALEIDROP loses the focus or is minimised, the game pauses, and it carries on as soon as you come back.</translation>
    </message>
    <message>
        <source>Das Spielfenster ist 1000 Pixel hoch; auf einem niedrigeren Bildschirm wird alles kleiner gezeichnet, und das Startfenster sagt, warum. Ändert sich die Bildschirmeinstellung während eines Spiels, beendet sich KALEIDROP geordnet, und die Punkteliste bleibt erhalten.</source>
        <translation>The game window is 1000 pixels tall; on a smaller screen everything is drawn smaller, and the start window tells you why. If the display settings change during a game, KALEIDROP shuts down cleanly and keeps the high scores.</translation>
    </message>
    <message>
        <source>Für alle spielbar</source>
        <translation>Playable for everyone</translation>
    </message>
    <message>
        <source>Formen auf den Steinen</source>
        <translation>Shapes on the stones</translation>
    </message>
    <message>
        <source>Manche der sieben Farben sind schwer auseinanderzuhalten. Mit der Taste F trägt jede Farbe eine eigene Form auf ihren Steinen, in der Bahn, im Fallen und auf dem Spielfeld, auch im Startfenster; tote Steine tragen ein X. F schaltet die Formen sofort ein oder aus, und KALEIDROP merkt sich die Wahl für den nächsten Start. Die Regeln und die Punkte bleiben dieselben.</source>
        <translation>Some of the seven colours are hard to tell apart. Press F and each colour carries a shape of its own on its stones – moving, falling and on the board, and in the start window too; dead stones carry an X. F turns the shapes on or off at once, and KALEIDROP remembers your choice for next time. The rules and the scoring stay the same.</translation>
    </message>
    <message>
        <source>Ruhige Effekte</source>
        <translation>Calm effects</translation>
    </message>
    <message>
        <source>Wünscht der Desktop weniger Bewegung (in GNOME: Animationen aus; in KDE: die Animationsgeschwindigkeit ganz langsam), zeichnet KALEIDROP seine Effekte ruhig: Die Sterne funkeln nicht, das Band in der Bahn steht still, und der kurze Strahl des Lasers bleibt weg; die getroffene Reihe zeigt trotzdem, was geschehen ist. Dann blinkt nichts öfter als dreimal in der Sekunde. Das Spiel selbst bleibt dasselbe.</source>
        <translation>If the desktop asks for less motion (in GNOME: animations off; in KDE: the animation speed at its slowest), KALEIDROP draws its effects calmly: the stars stop twinkling, the band in the lane keeps still and the laser&apos;s short beam is left out; the struck row still shows what happened. Nothing then flashes more than three times a second. The game itself stays the same.</translation>
    </message>
    <message>
        <source>Screenreader</source>
        <translation>Screen readers</translation>
    </message>
    <message>
        <source>Ein Screenreader (etwa Orca) liest jeden Knopf, die Uhr, die Punkte und die Punkteliste vor und sagt das Ergebnis eines Spiels an.</source>
        <translation>A screen reader (such as Orca) reads out every button, the clock, the score and the high scores, and announces the result of each game.</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Den Ton und die Zeitanzeige speichert KALEIDROP mit der Punkteliste in der Datei KD_MRK in deinem Datenordner (unter Linux ~/.local/share/ZEL-Software/KALEIDROP). Die Formen merkt es sich in einer eigenen Einstellungsdatei, ~/.config/ZEL-Software/KALEIDROP.conf (unter Windows im Ordner %LOCALAPPDATA%\ZEL-Software); sie wird nur geschrieben, wenn du eine Einstellung änderst. Löschst du sie, gelten wieder die Voreinstellungen.</source>
        <translation>KALEIDROP keeps the sound setting and the clock format with the high scores in the file KD_MRK in your data folder (on Linux, ~/.local/share/ZEL-Software/KALEIDROP). It remembers the shapes in a settings file of its own, ~/.config/ZEL-Software/KALEIDROP.conf (on Windows, in the folder %LOCALAPPDATA%\ZEL-Software); that file is written only when you change a setting. Delete it to go back to the defaults.</translation>
    </message>
    <message>
        <source>KALEIDROP spricht die Sprache des Desktops, wenn es sie kann (Deutsch oder Englisch), sonst Deutsch.</source>
        <translation>KALEIDROP speaks the desktop&apos;s language if it can (English or German), and German otherwise.</translation>
    </message>
    <message>
        <source>Die Befehlszeile</source>
        <translation>The command line</translation>
    </message>
    <message>
        <source>Wer KALEIDROP aus einem Terminal startet („kadro“), kann ihm diese Optionen mitgeben; „kadro --help“ zeigt sie auch dort:</source>
        <translation>If you start KALEIDROP from a terminal (“kadro”), you can give it these options; “kadro --help” lists them there too:</translation>
    </message>
    <message>
        <source>KALEIDROP – Anleitung</source>
        <translation>KALEIDROP – Guide</translation>
    </message>
</context>
<context>
    <name>Keys</name>
    <message>
        <source>„Weiter“: öffnet das Spielfenster.</source>
        <translation>“Play”: opens the game window.</translation>
    </message>
    <message>
        <source>„Abbruch“: beendet KALEIDROP.</source>
        <translation>“Quit”: quits KALEIDROP.</translation>
    </message>
    <message>
        <source>Beendet KALEIDROP sofort, ohne Abschiedston.</source>
        <translation>Quits KALEIDROP at once, without the farewell sound.</translation>
    </message>
    <message>
        <source>Schaltet den Ton ein oder aus.</source>
        <translation>Turns the sound on or off.</translation>
    </message>
    <message>
        <source>„Info“: öffnet die Anleitung.</source>
        <translation>“Info”: opens the guide.</translation>
    </message>
    <message>
        <source>Klick auf den Schriftzug</source>
        <translation>Click on the title</translation>
    </message>
    <message>
        <source>Hält seine Animation an oder lässt sie wieder laufen.</source>
        <translation>Stops its animation or starts it again.</translation>
    </message>
    <message>
        <source>Der Stein fällt (wie mit dem Dreieck-Knopf unter dem Spielfeld).</source>
        <translation>Drops the stone (as the triangle button below the board does).</translation>
    </message>
    <message>
        <source>Startet oder stoppt ein Spiel.</source>
        <translation>Starts or stops a game.</translation>
    </message>
    <message>
        <source>Startet nach dem Ende eines Spiels ein neues (der Knopf zeigt „Neu“).</source>
        <translation>Starts a new game once a game is over (the button shows “New”).</translation>
    </message>
    <message>
        <source>Zeigt die Punkteliste oder schließt sie; ein laufendes Spiel wartet so lange.</source>
        <translation>Shows or closes the high scores; a game in progress waits until they are closed.</translation>
    </message>
    <message>
        <source>Schaltet die Formen auf den Steinen ein oder aus; die Wahl bleibt für den nächsten Start gespeichert.</source>
        <translation>Turns the shapes on the stones on or off; the choice is kept for next time.</translation>
    </message>
    <message>
        <source>Minimiert das Fenster; das Spiel hält so lange an.</source>
        <translation>Minimises the window; the game pauses until you come back.</translation>
    </message>
    <message>
        <source>Öffnet die Anleitung.</source>
        <translation>Opens the guide.</translation>
    </message>
    <message>
        <source>Beendet KALEIDROP.</source>
        <translation>Quits KALEIDROP.</translation>
    </message>
    <message>
        <source>Klick auf die Uhr</source>
        <translation>Click on the clock</translation>
    </message>
    <message>
        <source>Schaltet die Zeitanzeige um: Sekunden (245) oder Minuten und Sekunden (4:05).</source>
        <translation>Switches the clock between seconds (245) and minutes and seconds (4:05).</translation>
    </message>
    <message>
        <source>Zeigt die Optionen und endet.</source>
        <translation>Show the options and exit.</translation>
    </message>
    <message>
        <source>Zeigt die Version und endet.</source>
        <translation>Show the version and exit.</translation>
    </message>
    <message>
        <source>SPRACHE</source>
        <translation>LANGUAGE</translation>
    </message>
    <message>
        <source>Formen auf den Steinen, nur bei diesem Start (die Taste F schaltet sie um und merkt sich die Wahl).</source>
        <translation>Show shapes on the stones, this time only (the F key turns them on or off and remembers the choice).</translation>
    </message>
    <message>
        <source>Keine Formen auf den Steinen, nur bei diesem Start.</source>
        <translation>Show no shapes on the stones, this time only.</translation>
    </message>
    <message>
        <source>Ruhige Effekte: nichts blinkt, die Sterne und das Band stehen still (ohne diese Option: wie es der Desktop wünscht).</source>
        <translation>Use calm effects: nothing flashes, the stars and the band keep still (without this option: as the desktop asks).</translation>
    </message>
    <message>
        <source>Alle Effekte, was immer der Desktop wünscht.</source>
        <translation>Use all effects, whatever the desktop asks.</translation>
    </message>
    <message>
        <source>Startfenster</source>
        <translation>Start window</translation>
    </message>
    <message>
        <source>Spielfenster</source>
        <translation>Game window</translation>
    </message>
    <message>
        <source>Leertaste</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Pfeil nach unten</source>
        <translation>Down arrow</translation>
    </message>
    <message>
        <source>Pfeil nach oben</source>
        <translation>Up arrow</translation>
    </message>
    <message>
        <source>Pfeil nach links</source>
        <translation>Left arrow</translation>
    </message>
    <message>
        <source>Pfeil nach rechts</source>
        <translation>Right arrow</translation>
    </message>
    <message>
        <source>Eingabetaste</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>%1 oder %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>%1, gedrückt gehalten</source>
        <translation>%1, held down</translation>
    </message>
    <message>
        <source>KALEIDROP, ein Farbenpuzzle: Lass den pendelnden Stein auf Steine seiner eigenen Farbe fallen.</source>
        <translation>KALEIDROP, a colour puzzle game: drop the shuttling stone onto stones of its own colour.</translation>
    </message>
    <message>
        <source>Aufruf: %1 [Option ...]</source>
        <translation>Usage: %1 [option ...]</translation>
    </message>
    <message>
        <source>Optionen:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>Die Tasten stehen in „man kadro“ und in der Anleitung (Taste I).</source>
        <translation>The keys are listed in “man kadro” and in the guide (key I).</translation>
    </message>
    <message>
        <source>Zeigt die Texte in SPRACHE (%1) statt in der Sprache des Desktops.</source>
        <translation>Use LANGUAGE (%1) instead of the desktop&apos;s language.</translation>
    </message>
    <message>
        <source>Taste oder Klick</source>
        <translation>Key or click</translation>
    </message>
    <message>
        <source>Aktion</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Diese Taste bleibt, wie sie ist.</source>
        <translation>This key stays as it is.</translation>
    </message>
    <message>
        <source>Esc bleibt das sofortige Ende.</source>
        <translation>Esc always quits at once.</translation>
    </message>
    <message>
        <source>Diese Taste kann nicht vergeben werden.</source>
        <translation>This key cannot be given to an action.</translation>
    </message>
    <message>
        <source>%1 gehört schon zu: %2</source>
        <translation>%1 already belongs to: %2</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Keine Zielhilfe, nur bei diesem Start.</source>
        <translation>No aiming guide, this time only.</translation>
    </message>
    <message>
        <source>Tasten</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>F1, ? oder Eingabetaste: schließen</source>
        <translation>F1, ? or Enter: close</translation>
    </message>
    <message>
        <source>Zeigt diese Tasten.</source>
        <translation>Shows these keys.</translation>
    </message>
    <message>
        <source>Hält das Spiel an; dieselbe Taste lässt es weiterlaufen.</source>
        <translation>Pauses the game; the same key lets it go on.</translation>
    </message>
    <message>
        <source>Schaltet die Zielhilfe ein oder aus (gespeichert).</source>
        <translation>Turns the aiming guide on or off (kept).</translation>
    </message>
    <message>
        <source>Zeigt diese Tasten; das Spiel wartet so lange.</source>
        <translation>Shows these keys; the game waits meanwhile.</translation>
    </message>
    <message>
        <source>Zielhilfe, nur bei diesem Start.</source>
        <translation>The aiming guide, this time only.</translation>
    </message>
    <message>
        <source>Startet oder stoppt ein Spiel; ist die Anzeige über dem Spielfeld offen, wird sie geschlossen (bei der Anzeige „Programmende“ endet KALEIDROP).</source>
        <translation>Starts or stops a game; closes the panel above the board when it is open (the “Goodbye” panel quits KALEIDROP).</translation>
    </message>
    <message>
        <source>Zeigt bei offener Anzeige den Spielverlauf mit Statistik.</source>
        <translation>With the panel open, shows the game history and its statistics.</translation>
    </message>
    <message>
        <source>DATEI</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>Schreibt den Spielverlauf als CSV in DATEI und endet.</source>
        <translation>Writes the game history as CSV to FILE and quits.</translation>
    </message>
    <message>
        <source>Fügt die Spiele aus DATEI dem Spielverlauf hinzu und endet.</source>
        <translation>Adds the games of FILE to the game history and quits.</translation>
    </message>
    <message>
        <source>Stein fallen lassen</source>
        <translation>Drop the stone</translation>
    </message>
    <message>
        <source>Spiel starten / stoppen</source>
        <translation>Start / stop a game</translation>
    </message>
    <message>
        <source>Neues Spiel</source>
        <translation>New game</translation>
    </message>
    <message>
        <source>Punkte-Liste</source>
        <translation>High scores</translation>
    </message>
    <message>
        <source>Ton ein / aus</source>
        <translation>Sound on / off</translation>
    </message>
    <message>
        <source>Formen</source>
        <translation>Shapes</translation>
    </message>
    <message>
        <source>Zielhilfe</source>
        <translation>Aiming guide</translation>
    </message>
    <message>
        <source>Minimieren</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>Anleitung</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Programm beenden</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Öffnet die Einstellungen.</source>
        <translation>Opens the settings.</translation>
    </message>
    <message>
        <source>ZAHL</source>
        <translation>NUMBER</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>AKTION=TASTE</source>
        <translation>ACTION=KEY</translation>
    </message>
    <message>
        <source>Einstellungen, wenn kein Spiel läuft.</source>
        <translation>Settings, when no game is in progress.</translation>
    </message>
    <message>
        <source>Lautstärke 0 bis 100, nur bei diesem Start.</source>
        <translation>Volume 0 to 100, this time only.</translation>
    </message>
    <message>
        <source>Name für die Punkteliste, nur bei diesem Start.</source>
        <translation>The name for the high scores, this time only.</translation>
    </message>
    <message>
        <source>E und A fragen nach, nur bei diesem Start.</source>
        <translation>E and A ask first, this time only.</translation>
    </message>
    <message>
        <source>E und A ohne Nachfrage.</source>
        <translation>E and A without asking.</translation>
    </message>
    <message>
        <source>Eigene Taste, nur bei diesem Start (etwa pause=Q).</source>
        <translation>A key of your own, this time only (say pause=Q).</translation>
    </message>
    <message>
        <source>Kreuz</source>
        <translation>Cross</translation>
    </message>
    <message>
        <source>Kreis</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>Dreieck</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Xbox-Taste</source>
        <translation>Xbox button</translation>
    </message>
    <message>
        <source>PS-Taste</source>
        <translation>PS button</translation>
    </message>
    <message>
        <source>HOME-Taste</source>
        <translation>HOME button</translation>
    </message>
    <message>
        <source>Steuerkreuz unten</source>
        <translation>D-pad down</translation>
    </message>
    <message>
        <source>Gamepad</source>
        <translation>Gamepad</translation>
    </message>
    <message>
        <source>Zeigt die Punkteliste oder schließt sie.</source>
        <translation>Shows or closes the score list.</translation>
    </message>
    <message>
        <source>A / Kreuz</source>
        <translation>A / Cross</translation>
    </message>
    <message>
        <source>B / Kreis</source>
        <translation>B / Circle</translation>
    </message>
    <message>
        <source>Spielverlauf</source>
        <translation>Game history</translation>
    </message>
    <message>
        <source>Schaltet das Vollbild ein oder aus; Esc verlässt es auch.</source>
        <translation>Turns full screen on or off; Esc leaves it too.</translation>
    </message>
    <message>
        <source>Beendet KALEIDROP sofort, ohne Abschiedston; im Vollbild verlässt Esc nur das Vollbild.</source>
        <translation>Quits KALEIDROP at once, without the farewell sound; in full screen Esc only leaves full screen.</translation>
    </message>
    <message>
        <source>Y / Dreieck</source>
        <translation>Y / Triangle</translation>
    </message>
    <message>
        <source>Der Stein fällt (gedrückt halten).</source>
        <translation>Drops the stone (hold it down).</translation>
    </message>
    <message>
        <source>Startet, stoppt, schließt das Ergebnis.</source>
        <translation>Starts, stops, closes the result.</translation>
    </message>
    <message>
        <source>Schließt die Anzeige oder diese Tasten.</source>
        <translation>Closes the panel or these keys.</translation>
    </message>
    <message>
        <source>Pausiert das Spiel oder setzt es fort.</source>
        <translation>Pauses the game or lets it go on.</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>de</source>
        <extracomment>The code of the language this catalogue translates into (en, fr, ...): chooses the information document and the pictures with words in that language.</extracomment>
        <translation>en</translation>
    </message>
</context>
<context>
    <name>Pause</name>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>%1: weiterspielen</source>
        <translation>%1: play on</translation>
    </message>
</context>
<context>
    <name>Pictures</name>
    <message>
        <source>NEU</source>
        <extracomment>The badge on the marker of a new result in the score list: three or four capitals.</extracomment>
        <translation>NEW</translation>
    </message>
</context>
<context>
    <name>QuitGuard</name>
    <message>
        <source>Das Spiel beenden?</source>
        <translation>Quit the game?</translation>
    </message>
    <message>
        <source>Eingabetaste oder E: ja, beenden</source>
        <translation>Enter or E: yes, quit</translation>
    </message>
    <message>
        <source>jede andere Taste: zurück zum Spiel</source>
        <translation>any other key: back to the game</translation>
    </message>
</context>
<context>
    <name>Scores</name>
    <message>
        <source>In %1 kann nicht geschrieben werden</source>
        <translation>Cannot write to %1</translation>
    </message>
    <message>
        <source>Die Datei KD_MRK ist beschädigt</source>
        <translation>The file KD_MRK is damaged</translation>
    </message>
    <message>
        <source>Punkteliste vor diesem Spiel</source>
        <translation>High scores before this game</translation>
    </message>
    <message>
        <source>Kein Ordner für die Punkteliste gefunden</source>
        <translation>No folder found for the high scores</translation>
    </message>
    <message>
        <source>Der Ordner %1 für die Punkteliste kann nicht angelegt oder beschrieben werden</source>
        <translation>The high-score folder %1 cannot be created or written to</translation>
    </message>
    <message>
        <source>: Punkte und Einstellungen werden nicht gespeichert.</source>
        <translation>: scores and settings will not be saved.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Taste drücken …</source>
        <translation>Press a key …</translation>
    </message>
    <message>
        <source>KALEIDROP – Einstellungen</source>
        <translation>KALEIDROP – Settings</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>wie der Desktop</source>
        <translation>as the desktop says</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>(ab dem nächsten Start)</source>
        <translation>(from the next start)</translation>
    </message>
    <message>
        <source>Formen auf den Steinen</source>
        <translation>Shapes on the stones</translation>
    </message>
    <message>
        <source>an</source>
        <translation>on</translation>
    </message>
    <message>
        <source>aus</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Ruhige Effekte</source>
        <translation>Calm effects</translation>
    </message>
    <message>
        <source>Zielhilfe</source>
        <translation>Aiming guide</translation>
    </message>
    <message>
        <source>Lautstärke</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Vor dem Beenden eines Spiels nachfragen</source>
        <translation>Ask before quitting a game</translation>
    </message>
    <message>
        <source>Tasten im Spielfenster</source>
        <translation>Keys of the game window</translation>
    </message>
    <message>
        <source>Standardtasten</source>
        <translation>Default keys</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>an den Bildschirm angepasst</source>
        <translation>fit to screen</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Größe</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Vollbild (F11)</source>
        <translation>Full screen (F11)</translation>
    </message>
    <message>
        <source>Gamepad benutzen</source>
        <translation>Use a gamepad</translation>
    </message>
</context>
<context>
    <name>kadro::TForm1</name>
    <message>
        <source>Weiter</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Die Bildschirmhöhe ist etwas zu klein</source>
        <translation>The screen is not quite tall enough</translation>
    </message>
    <message>
        <source>Ton ein / aus</source>
        <translation>Sound on / off (L)</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>FEHLER</source>
        <translation>ERROR</translation>
    </message>
</context>
<context>
    <name>kadro::TForm2</name>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Spiel beendet</source>
        <translation>Game over</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Zeit ist abgelaufen</source>
        <translation>Time&apos;s up</translation>
    </message>
    <message>
        <source>!! Maximum erreicht !!</source>
        <translation>!! Maximum reached !!</translation>
    </message>
    <message>
        <source>• • • • •  Programmende  • • • • •</source>
        <translation>• • • • •  Goodbye  • • • • •</translation>
    </message>
    <message>
        <source>Punkte:</source>
        <translation>Score:</translation>
    </message>
    <message>
        <source>Programm beenden</source>
        <translation>Quit (E or A)</translation>
    </message>
    <message>
        <source>Minimieren</source>
        <translation>Minimise (M)</translation>
    </message>
    <message>
        <source>Punkte-Liste</source>
        <translation>High scores (B or P)</translation>
    </message>
    <message>
        <source>Ton ein / aus</source>
        <translation>Sound on / off (L)</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info (I)</translation>
    </message>
    <message>
        <source> Punkte </source>
        <translation> Score </translation>
    </message>
    <message>
        <source>Benutzer</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Punkte</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Sek.</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Anzeige schließen</source>
        <translation>Close (Enter)</translation>
    </message>
    <message>
        <source>Oben angestoßen !</source>
        <translation>Hit the top!</translation>
    </message>
</context>
<context>
    <name>kadro::TForm3</name>
    <message>
        <source>Die Bildschirmeinstellung</source>
        <translation>The display settings</translation>
    </message>
    <message>
        <source>wurde geändert.</source>
        <translation>have changed.</translation>
    </message>
    <message>
        <source>Das Programm muss leider</source>
        <translation>Sorry, the game</translation>
    </message>
    <message>
        <source>beendet werden!</source>
        <translation>has to close now!</translation>
    </message>
</context>
<context>
    <name>kadro::TForm4</name>
    <message>
        <source>Die Info-Datei konnte nicht geöffnet werden. Der zugehörige Button wurde entfernt.</source>
        <translation>The guide could not be opened, so the Info button has been removed.</translation>
    </message>
</context>
<context>
    <name>kadro::history::StatsWindow</name>
    <message>
        <source>KALEIDROP – Spielverlauf</source>
        <translation>KALEIDROP – Game history</translation>
    </message>
    <message>
        <source>Spielverlauf</source>
        <translation>Game history</translation>
    </message>
    <message>
        <source>Spiele</source>
        <translation>Games</translation>
    </message>
    <message>
        <source>Gespielte Zeit</source>
        <translation>Time played</translation>
    </message>
    <message>
        <source>Punkte im Durchschnitt</source>
        <translation>Average points</translation>
    </message>
    <message>
        <source>Bestes Spiel</source>
        <translation>Best game</translation>
    </message>
    <message>
        <source>Serie über dem Durchschnitt</source>
        <translation>Streak above the average</translation>
    </message>
    <message>
        <source>Die fünf Besten</source>
        <translation>The five best</translation>
    </message>
    <message>
        <source>Punkte</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Sek.</source>
        <translation>Sec.</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Die Besten der letzten Wochen</source>
        <translation>The best of the latest weeks</translation>
    </message>
    <message>
        <source>Balken: Punkte eines Spiels · Linie: Mittel aus %1 Spielen</source>
        <translation>Bars: points of a game · Line: average of %1 games</translation>
    </message>
    <message>
        <source>Anzeige schließen</source>
        <translation>Close (V, Enter)</translation>
    </message>
    <message>
        <source>1 Spiel</source>
        <translation>1 game</translation>
    </message>
    <message>
        <source>%1 Spiele</source>
        <translation>%1 games</translation>
    </message>
    <message>
        <source>Punkte des letzten Spiels</source>
        <translation>Points of the last game</translation>
    </message>
    <message>
        <source>Punkte der letzten %1 Spiele</source>
        <translation>Points of the last %1 games</translation>
    </message>
    <message>
        <source>Der Spielverlauf wird nicht geführt.</source>
        <translation>The game history is not kept.</translation>
    </message>
    <message>
        <source>Noch keine Spiele im Verlauf.</source>
        <translation>No games in the history yet.</translation>
    </message>
</context>
</TS>
