#!/usr/bin/env python3
"""The screen generator's demonstration data, computed on its own from the rules it follows.

Usage: demo_data.py <ISO moment with offset> <time zone>
Prints one JSON object {"recent": [...], "synthetic": [...]}, each list newest first; every
dictation as {"date": milliseconds since 1970, "seconds", "appName", "appPath", and
"text" or, for the free wordings, "textBytes"; "status", "audio", "translated", "note" when
set; "words" for the generated ones}.
"""
import json
import sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

MASK = (1 << 64) - 1


class Draws:
    def __init__(self, seed=20260927):
        self.state = seed

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & MASK
        return (self.state >> 11) * 2.0 ** -53


MIX = [
    ("Thunderbird", "/usr/share/applications/thunderbird.desktop", 0.3),
    ("Signal", "/usr/share/applications/signal-desktop.desktop", 0.25),
    ("Firefox", "/usr/share/applications/firefox.desktop", 0.2),
    ("Notes", "/usr/share/applications/org.gnome.Notes.desktop", 0.12),
    ("LibreOffice Writer", "/usr/share/applications/libreoffice-writer.desktop", 0.1),
    ("", "", 0.03),
]


def ms(moment):
    return round(moment.timestamp() * 1000)


def local_midnight(day, zone):
    return datetime(day.year, day.month, day.day, tzinfo=zone)


def synthetic(now, zone):
    today = now.astimezone(zone).date()
    first = today - timedelta(days=460)
    newest = now - timedelta(seconds=86400)
    draws = Draws()
    out = []
    for d in range(461):
        day_date = first + timedelta(days=d)
        day = local_midnight(day_date, zone)
        u1 = draws.next()
        weekend = day_date.weekday() >= 5
        if u1 >= (0.3 if weekend else 0.85):
            continue
        base = (d * 0.65) / 460 + 0.35
        n = int(base * (draws.next() * 9)) + 1
        for _ in range(n):
            u3, u4, u5 = draws.next(), draws.next(), draws.next()
            hour = int((u3 * u4) * 12 + u5 * 3) + 8
            minute = int(draws.next() * 60)
            # Elapsed minutes, not wall-clock ones: go through UTC.
            date = day.astimezone(timezone.utc) + timedelta(minutes=hour * 60 + minute)
            if not date < newest:
                continue
            ua, ub = draws.next(), draws.next()
            words = int(ub * 150) + 150 if ua < 0.1 else int(ub * 60) + 10
            uc, ud = draws.next(), draws.next()
            r = ud
            row = None
            for mix in MIX:
                if r < mix[2]:
                    row = mix
                    break
                r -= mix[2]
            if row is None:
                row = MIX[0]
            item = {
                "date": ms(date),
                "words": words,
                "text": "mot " * words,
                "seconds": (words / (uc * 40 + 125)) * 60,
                "appName": row[0],
                "appPath": row[1],
            }
            if row[0] == "":
                item["note"] = True
            out.append(item)
    out.sort(key=lambda item: -item["date"])
    return out


def recent(now, zone):
    messages = ("Signal", "/usr/share/applications/signal-desktop.desktop")
    chrome = ("Firefox", "/usr/share/applications/firefox.desktop")
    notes = ("Notes", "/usr/share/applications/org.gnome.Notes.desktop")

    def entry(back, text, seconds, app, **extra):
        item = {"date": ms(now - timedelta(seconds=back)), "seconds": seconds,
                "appName": app[0], "appPath": app[1]}
        item.update(text)
        item.update(extra)
        return item

    rows = [
        entry(100, {"text": "Idée : proposer un atelier en ligne le premier jeudi du mois."}, 4, ("", ""),
              note=True),
        entry(200, {"text": "¡Hola! ¿Podemos pasar la reunión al jueves por la tarde?"}, 5, messages,
              translated="es"),
        entry(300, {"text": ""}, 8, chrome, status="dismissed", audio="x.m4a"),
        entry(600, {"text": "On se cale un point jeudi à 14 h pour valider la présentation ? "
                            "Je t'envoie l'invitation."}, 6, messages),
        entry(3600, {"text": "Idée pour la newsletter : trois astuces pour gagner une heure par jour."}, 4,
              notes),
        entry(10800, {"textBytes": 93}, 7, chrome),
        entry(18000, {"textBytes": 364}, 38, chrome),
    ]
    local = now.astimezone(zone)
    yesterday = (local - timedelta(days=1)).date()
    late = datetime(yesterday.year, yesterday.month, yesterday.day, 21, 10, tzinfo=zone)
    if (now - late).total_seconds() < 82800:
        rows.append({"date": ms(late), "seconds": 14, "appName": notes[0], "appPath": notes[1],
                     "text": "Plan de l'article : le problème, la méthode en trois étapes, puis un exemple "
                             "concret tiré d'un atelier. On termine par trois questions à se poser avant "
                             "de commencer."})
    rows.sort(key=lambda item: -item["date"])
    return rows


def meetings(now):
    discord = ("Discord", "/usr/share/applications/discord.desktop")

    def meeting(back, seconds, title, summary, decisions, actions, lines):
        return {"date": ms(now - timedelta(seconds=back)), "seconds": seconds, "appName": discord[0],
                "appPath": discord[1], "status": "done", "title": title, "summary": summary,
                "decisions": decisions,
                "actions": [{"who": who, "what": what, "done": done} for who, what, done in actions],
                "lines": [{"t": t, "who": who, "text": text} for t, who, text in lines]}

    # The colleague's first name is the one the implementation chose, Léa.
    return [
        meeting(1800, 1680, "Lancement de la nouvelle offre",
                ["Les premiers retours des clients sont très bons.",
                 "Léa propose de lancer l'offre le 1er octobre, ce qui est validé.",
                 "Tu prépares la page de présentation pour lundi.",
                 "Léa envoie le devis de l'imprimeur avant jeudi."],
                ["Lancement le 1er octobre", "Prochain point jeudi à 10 h"],
                [("Toi", "Préparer la page de présentation pour lundi", False),
                 ("Léa", "Envoyer le devis de l'imprimeur avant jeudi", True)],
                [(0, "Toi", "Salut Léa, on fait le point sur le lancement de la nouvelle offre ?"),
                 (5, "Participants", "Les premiers retours sont très bons. Je propose qu'on lance le 1er octobre."),
                 (14, "Toi", "Parfait, on part sur le 1er octobre. Je prépare la page de présentation pour lundi.")]),
        meeting(172800, 2400, "Point hebdo de l'équipe",
                ["Planning de la semaine validé, deux rendez-vous clients ajoutés."], [],
                [("Toi", "Envoyer le planning à l'équipe", False)], []),
    ]


def main():
    zone = ZoneInfo(sys.argv[2])
    now = datetime.fromisoformat(sys.argv[1]).astimezone(timezone.utc)
    json.dump({"recent": recent(now, zone), "synthetic": synthetic(now, zone), "meetings": meetings(now)},
              sys.stdout,
              ensure_ascii=False)


if __name__ == "__main__":
    main()
