#!/usr/bin/env python3
"""Writes samples/demo.vantis, the sample catalogue of a family archive disc.

The document is produced byte for byte as the viewer's save writes it, and
compressed with a fixed gzip header time, so running this script again gives
the same file. Usage: make_demo.py [OUTPUT] (default: demo.vantis beside
this script).
"""

import base64
import calendar
import gzip
import os
import sys
import time

MB = 1024 * 1024


class Rng:
    """xorshift64*: the same numbers on every Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x >> 12)
        x ^= (x << 25) & 0xFFFFFFFFFFFFFFFF
        x ^= (x >> 27)
        self.state = x
        return (x * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF

    def between(self, lo, hi):
        return lo + self.next() % (hi - lo + 1)


rng = Rng(20120318)


def stamp(text):
    """Seconds since 1970 of a Vilnius winter time written 'YYYY-MM-DD hh:mm'."""
    return calendar.timegm(time.strptime(text, "%Y-%m-%d %H:%M")) - 2 * 3600


# The disc was burnt on this day: every file's status change time is then.
BURNT = stamp("2012-03-17 21:40")


class Entry:
    def __init__(self, name, comment=""):
        self.name = name
        self.comment = comment


class Dir(Entry):
    def __init__(self, name, children, comment=""):
        super().__init__(name, comment)
        self.children = children

    def total(self):
        return sum(c.total() if isinstance(c, Dir) else c.size for c in self.children)


class File(Entry):
    def __init__(self, name, size, mtime, comment="", marked=False, atime=None):
        super().__init__(name, comment)
        self.size = size
        self.mtime = mtime
        self.atime = atime if atime is not None else mtime + rng.between(3600, 200 * 86400)
        self.ctime = BURNT + rng.between(0, 1500)
        self.marked = marked


def photos(first, count, day, marked=False, every=None):
    """A camera's pictures of one day, a few minutes apart."""
    t = stamp(day + " 10:00")
    out = []
    for i in range(count):
        t += rng.between(20, 900)
        mark = marked or (every is not None and i % every == 0)
        out.append(File("IMG_%04d.JPG" % (first + i), rng.between(1800, 5200) * 1024, t, marked=mark))
    return out


def tracks(titles, ext, lo_mb, hi_mb, day, marked=False):
    t = stamp(day + " 19:00")
    return [File("%02d - %s.%s" % (i + 1, title, ext), rng.between(lo_mb * MB, hi_mb * MB), t + 17 * i,
                 marked=marked) for i, title in enumerate(titles)]


def doc(name, kb_lo, kb_hi, day, comment="", marked=False):
    return File(name, rng.between(kb_lo * 1024, kb_hi * 1024), stamp(day), comment=comment, marked=marked)


def scans(prefix, count, day):
    t = stamp(day + " 20:00")
    return [File("%s_%03d.tif" % (prefix, i + 1), rng.between(18 * MB, 26 * MB), t + 95 * i) for i in range(count)]


def catalogue():
    nuotraukos = Dir("Nuotraukos", [
        Dir("2010", [
            Dir("Kalėdos pas močiutę", photos(4410, 14, "2010-12-24")),
            Dir("Užgavėnės Rumšiškėse", photos(3851, 9, "2010-02-16"), comment="Kaukės – Jono nuotraukose"),
        ]),
        Dir("2011", [
            Dir("Palanga, liepa", photos(5120, 24, "2011-07-09", marked=True),
                comment="Su Jonu ir Rasa, Birutės kalnas ir tiltas"),
            Dir("Vilnius – senamiestis", photos(5402, 16, "2011-09-10", every=4)),
            Dir("Ūlos gimtadienis (5 m.)", photos(5630, 11, "2011-11-05")
                + [File("Ūla pučia žvakutes.MOV", 148 * MB + 311, stamp("2011-11-05 17:42"), marked=True)]),
            Dir("Kraków – Wawel i Sukiennice", photos(5701, 12, "2011-10-21")
                + [doc("Bilety do Zamku Królewskiego.pdf", 80, 140, "2011-10-20 08:15")]),
            File("Atvirukas iš Nidos.jpg", 1338410, stamp("2011-08-14 12:03"), marked=True),
        ]),
        Dir("2012", [
            Dir("Žiemos žygis Kuršių nerijoje", photos(6012, 13, "2012-01-28"),
                comment="Juodkrantė → Nida, 28 km per dvi dienas"),
            Dir("Užgavėnės", photos(6103, 7, "2012-02-21")),
        ]),
        Dir("Skenuotos", [
            Dir("Senelio albumas", scans("senelio_albumas", 10, "2011-12-27"),
                comment="Originalai pas tetą Aldoną\nNeišimti iš albumo"),
            File("Vestuvės 1978.tif", 24 * MB + 96123, stamp("2011-12-28 19:12"), marked=True),
        ]),
        File("Thumbs.db", 45056, stamp("2012-03-11 09:01")),
    ])

    muzika = Dir("Muzika", [
        Dir("Lietuvių liaudies dainos", tracks([
            "Oi žydėk, žydėk, putinėli", "Kas subatos vakarėlį", "Aš užaugau pas tėvelį",
            "Tykus tykus Nemunėlis", "Augo girioj ąžuolėlis", "Šalia kelio vieškelėlio",
            "Vai žydėk, žydėk, rūtele", "Ūžia girios, ūžia", "Žaliojoj lankelėj"],
            "mp3", 3, 7, "2009-05-02", marked=True)),
        Dir("Sutartinės", tracks(["Ratilio", "Myniu myniu", "Tatato", "Lylio", "Sadauto"],
                                 "ogg", 2, 4, "2010-03-11")),
        Dir("Klasika", [
            Dir("Čiurlionis – Fortepijoniniai kūriniai", tracks([
                "Preliudas Fis-dur", "Noktiurnas cis-moll", "Miške (simfoninė poema, fragm.)",
                "Jūra (fragm.)", "Preliudas b-moll", "Variacijos „Sefaa Esec“"],
                "flac", 14, 38, "2010-10-01", marked=True)),
            Dir("Chopin – Mazurki", tracks([
                "Mazurek a-moll op. 17 nr 4", "Mazurek B-dur op. 7 nr 1", "Mazurek f-moll op. 68 nr 4",
                "Mazurek cis-moll op. 63 nr 3", "Mazurek g-moll op. 24 nr 1", "Mazurek D-dur op. 33 nr 2"],
                "flac", 12, 30, "2010-10-02")),
            Dir("Bach – Goldberg-Variationen", tracks(
                ["Aria"] + ["Variation %d" % i for i in range(1, 13)],
                "flac", 8, 26, "2010-10-03")),
            Dir("Чайковский – Времена года", tracks([
                "Январь. У камелька", "Февраль. Масленица", "Март. Песнь жаворонка", "Апрель. Подснежник",
                "Май. Белые ночи", "Июнь. Баркарола", "Июль. Песнь косаря", "Август. Жатва",
                "Сентябрь. Охота", "Октябрь. Осенняя песнь", "Ноябрь. На тройке", "Декабрь. Святки"],
                "mp3", 4, 11, "2010-10-04")),
        ]),
        Dir("Русские романсы", tracks([
            "Очи чёрные", "Гори, гори, моя звезда", "Калитка", "Я встретил вас", "Утро туманное",
            "Ямщик, не гони лошадей", "Только раз", "Отцвели уж давно хризантемы"],
            "mp3", 3, 6, "2008-01-19"), comment="Dovana iš Svetlanos"),
        Dir("Vaikams", tracks([
            "Labas rytas, saulyte", "Ežiukas", "Du gaideliai", "Zuikis puikis", "Meškiukas Rudnosiukas",
            "Vilkas ir septyni ožiukai (pasaka)"], "mp3", 2, 9, "2011-06-01")),
        File("grojaraštis.m3u", 2214, stamp("2011-06-02 21:17")),
    ])

    dokumentai = Dir("Dokumentai", [
        Dir("Darbas", [
            doc("Ataskaita 2011 IV ketv.docx", 140, 420, "2012-01-12 16:05"),
            doc("Ataskaita 2011 III ketv.docx", 140, 420, "2011-10-11 15:44"),
            doc("Sutartis Nr. 17-Ž.pdf", 210, 380, "2011-04-04 09:30", comment="Pasirašyta, galioja iki 2013-04"),
            doc("Biudžetas 2012.xlsx", 40, 95, "2011-12-19 13:12", marked=True),
            doc("Pristatymas klientui – galutinis.pptx", 2100, 5400, "2012-02-27 18:51"),
            doc("Atostogų grafikas.xls", 25, 60, "2012-01-03 08:40"),
            Dir("Susirašinėjimas", [
                doc("Laiškas Ūkio ministerijai.odt", 20, 45, "2011-05-16 10:00"),
                doc("Angebot Müller GmbH.pdf", 90, 200, "2011-06-21 11:30", comment="Kaina be PVM"),
                doc("Zapytanie ofertowe – Łódź.pdf", 70, 160, "2011-08-02 14:10"),
                doc("Коммерческое предложение.doc", 60, 140, "2011-09-13 09:25"),
            ]),
        ]),
        Dir("Mokesčiai", [
            doc("GPM deklaracija 2010.pdf", 60, 120, "2011-04-28 20:11"),
            doc("GPM deklaracija 2011.pdf", 60, 120, "2012-03-02 19:40", marked=True),
            doc("Nekilnojamojo turto mokestis.pdf", 40, 90, "2011-11-30 08:02"),
        ]),
        Dir("Buitis", [
            doc("Butas – komunaliniai mokesčiai.xlsx", 30, 70, "2012-03-01 18:20"),
            doc("Automobilio draudimas 2012.pdf", 200, 600, "2012-01-15 12:00", comment="Baigiasi 2013-01-14!"),
            doc("Šildymo sąskaitos 2011.ods", 15, 40, "2012-01-08 17:35"),
            doc("Garantinis – skalbimo mašina.pdf", 300, 900, "2010-08-19 13:48"),
            doc("Nuomos sutartis (garažas).pdf", 150, 260, "2009-02-01 10:05"),
        ]),
        Dir("Receptai", [
            doc("Šaltibarščiai.txt", 1, 3, "2010-06-12 12:00"),
            doc("Cepelinai (didžkukuliai).txt", 2, 4, "2010-11-20 11:00", comment="Močiutės receptas"),
            doc("Kugelis.txt", 1, 3, "2010-11-21 11:30"),
            doc("Šakotis.txt", 1, 3, "2011-12-20 09:00"),
            doc("Pierogi ruskie.txt", 1, 3, "2011-10-25 18:00"),
            doc("Борщ.txt", 1, 3, "2011-02-02 19:10"),
            doc("Königsberger Klopse.txt", 1, 3, "2011-03-05 13:40"),
            doc("Skruzdėlynas.txt", 1, 2, "2012-02-20 15:00"),
        ]),
        Dir("Mokykla", [
            Dir("Ūla", [
                doc("Darželio dokumentai.pdf", 100, 300, "2011-08-29 08:30"),
                doc("Skiepų kalendorius.pdf", 50, 90, "2011-09-01 09:00"),
            ]),
            Dir("Jonas", [
                doc("Rašinys „Mano vasara“.docx", 20, 40, "2011-09-15 20:45"),
                doc("Matematika – kontrolinis.pdf", 200, 400, "2011-12-09 16:00"),
                doc("Vokiečių kalba – Hausaufgabe Übung 3.docx", 20, 45, "2012-02-02 19:30"),
            ]),
        ]),
        doc("Pasai ir asmens kodai.pdf", 400, 900, "2011-03-09 21:00", comment="Konfidencialu"),
        doc("Svarbūs telefonai.txt", 1, 2, "2012-03-15 22:10", marked=True),
    ])

    programos = Dir("Programos", [
        Dir("Tvarkyklės", [
            Dir("Spausdintuvas", [
                doc("setup_spausdintuvas_x86.exe", 30000, 48000, "2010-04-12 10:00"),
                doc("setup_spausdintuvas_x64.exe", 32000, 52000, "2010-04-12 10:02"),
                doc("skaityk.txt", 4, 8, "2010-04-12 10:03"),
            ]),
            Dir("Skeneris", [
                doc("scanner_driver_3.2.1.zip", 15000, 25000, "2011-01-22 14:00"),
            ]),
            Dir("Tinklo plokštė", [
                doc("lan_driver.zip", 1800, 4000, "2009-11-02 08:30"),
                doc("diegimo instrukcija.pdf", 300, 700, "2009-11-02 08:31"),
            ]),
        ]),
        Dir("Linux", [
            doc("debian-6.0.4-i386-netinst.iso", 170000, 180000, "2012-01-28 23:00", marked=True),
            doc("debian-6.0.4-i386-netinst.iso.sha1", 1, 1, "2012-01-28 23:01", marked=True),
            doc("įdiegimo pastabos.txt", 2, 6, "2012-01-29 11:15",
                comment="Grub į MBR, /home atskirame skaidinyje"),
        ]),
        Dir("Įrankiai", [
            doc("7z920.exe", 1050, 1100, "2011-11-18 19:00"),
            doc("notepad-plus-plus_installer.exe", 5000, 5800, "2012-02-10 20:10"),
            doc("firefox_setup_lt.exe", 15000, 17000, "2012-03-01 21:00"),
            doc("libreoffice_lt.msi", 180000, 200000, "2012-02-15 22:30"),
            doc("žodynas_lt-en.zip", 9000, 14000, "2011-05-05 17:25", comment="Veikia be interneto"),
        ]),
        Dir("Žaidimai", [
            Dir("Šachmatai", [
                doc("chess_setup.exe", 6000, 9000, "2010-12-26 12:00"),
                doc("partijos su dėde.pgn", 12, 40, "2011-01-02 21:30"),
            ]),
            Dir("Tetris", [doc("tetris.exe", 300, 500, "2009-07-07 07:07")]),
        ]),
        Dir("Atnaujinimai (nereikalingi)", []),
        doc("licencijos.txt", 3, 9, "2012-03-16 23:55"),
    ])

    return [Dir("Šeimos archyvas 2012", [nuotraukos, muzika, dokumentai, programos, File(
        "skaityk mane.txt", 1874, stamp("2012-03-17 21:30"),
        comment="Disko turinio aprašas – atnaujinta 2012-03-17"),
        File("autorun.inf", 0, stamp("2012-03-17 21:31"))])]


BRANDING = [
    ("name", "Rūta Žemaitytė"),
    ("disk", "DVD „Šeimos archyvas 2012“"),
    ("comments", "Atsarginė kopija, įrašyta 2012-03-17. Antra kopija – pas tėvus Kaune."),
    ("contact", "ruta.zemaityte@example.lt, +370 600 00000"),
]
CAPTION = "Šeimos archyvas"
STATUSLINE = "Kraunamas katalogas…"
# The line break is stored as backslash-n, which the viewer turns into a real one.
WELCOME = "Sveiki atvykę į šeimos archyvą!\\nNuotraukos – aplanke „Nuotraukos“, muzika – „Muzika“."


def b64(text):
    """Base64 of the UTF-8 bytes with a line feed after every 18 complete groups."""
    data = text.encode("utf-8")
    plain = base64.b64encode(data).decode("ascii")
    complete = len(data) // 3 * 4
    out = []
    for start in range(0, len(plain), 72):
        out.append(plain[start:start + 72])
        if start + 72 <= complete:
            out.append("\n")
    return "".join(out)


def entries(top):
    """Start tags, end tags and file tags in document order, without recursion."""
    out = []
    stack = [iter(top)]
    while stack:
        entry = next(stack[-1], None)
        if entry is None:
            stack.pop()
            if stack:
                out.append("</dir>")
            continue
        if isinstance(entry, Dir):
            tag = '<dir name="%s"' % b64(entry.name)
            if entry.comment:
                tag += ' c="%s"' % b64(entry.comment)
            size = entry.total()
            if size:
                tag += ' size="%X"' % size
            out.append(tag + ">")
            stack.append(iter(entry.children))
        else:
            tag = '<file name="%s"' % b64(entry.name)
            if entry.marked:
                tag += ' ch="t"'
            if entry.size:
                tag += ' s="%X"' % entry.size
            tag += ' at="%x" mt="%x" ct="%x"' % (entry.atime & 0xFFFFFFFF, entry.mtime & 0xFFFFFFFF,
                                                 entry.ctime & 0xFFFFFFFF)
            if entry.comment:
                tag += ' cmm="%s"' % b64(entry.comment)
            out.append(tag + "/>")
    return "".join(out)


def document():
    head = '<?xml version="1.0" encoding="utf-8"?><vantis><my>'
    head += "".join("<%s>%s</%s>" % (tag, b64(text), tag) for tag, text in BRANDING)
    head += "</my><branding><caption>%s</caption><statusline-bootup>%s</statusline-bootup>" % (
        b64(CAPTION), b64(STATUSLINE))
    head += "<welcome-msg>%s</welcome-msg></branding><data>" % b64(WELCOME)
    return head + entries(catalogue()) + "</data></vantis>"


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                 "demo.vantis")
    data = gzip.compress(document().encode("utf-8"), compresslevel=9, mtime=0)
    with open(target, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
