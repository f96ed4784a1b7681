<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="de">
<context>
    <name>Accessibility</name>
    <message numerus="yes">
        <source>%n Punkte</source>
        <translation>
            <numerusform>%n Punkt</numerusform>
            <numerusform>%n Punkte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n Sekunden</source>
        <translation>
            <numerusform>%n Sekunde</numerusform>
            <numerusform>%n Sekunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Spiel beendet: %n Punkte</source>
        <translation>
            <numerusform>Spiel beendet: %n Punkt</numerusform>
            <numerusform>Spiel beendet: %n Punkte</numerusform>
        </translation>
    </message>
</context>
</TS>
