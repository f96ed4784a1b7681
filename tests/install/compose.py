#!/usr/bin/env python3
"""What a software centre shows: installs the build into a staging folder, composes its AppStream
catalogue the way a distribution does (appstreamcli compose) and reads the component back in
English and in German: the name, the summary, every paragraph of the description, the developer
and the languages. A translation with fewer paragraphs than the English text would be dropped by
the software centre, so each language must have them all."""
import argparse
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SKIP = 77
LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def by_language(component, tag):
    out = {}
    for e in component.findall(tag):
        out.setdefault(e.get(LANG, "en"), []).append(e)
    return out


def words(e):
    return " ".join("".join(e.itertext()).split())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--app-id", required=True)
    args = ap.parse_args()
    cli = shutil.which("appstreamcli")
    if not cli or not os.path.exists("/usr/libexec/appstreamcli-compose"):
        print("skipped: appstreamcli compose missing (Debian: appstream-compose)")
        return SKIP
    with tempfile.TemporaryDirectory() as tmp:
        stage, result = os.path.join(tmp, "stage"), os.path.join(tmp, "result")
        subprocess.run(["cmake", "--install", args.build, "--prefix", os.path.join(stage, "usr")], check=True,
                       stdout=subprocess.DEVNULL)
        run = subprocess.run([cli, "compose", "--no-color", "--origin", "kaleidrop", "--prefix=/usr",
                              "--result-root=" + result, stage], capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            return 1
        catalogue = os.path.join(result, "usr/share/swcatalog/xml/kaleidrop.xml.gz")
        with gzip.open(catalogue) as f:
            root = ET.parse(f).getroot()
        components = [c for c in root.findall("component") if c.findtext("id") == args.app_id]
        if len(components) != 1:
            print(f"the composed catalogue has no component {args.app_id}:\n" + run.stdout + run.stderr)
            return 1
        c = components[0]
        problems = []
        for tag in ("name", "summary"):
            texts = {lang: words(e[0]) for lang, e in by_language(c, tag).items()}
            for lang in ("en", "de"):
                if not texts.get(lang):
                    problems.append(f"no {tag} in {lang}")
        summaries = {lang: words(e[0]) for lang, e in by_language(c, "summary").items()}
        if summaries.get("de") == summaries.get("en"):
            problems.append("the German summary is the English one")
        descriptions = by_language(c, "description")
        paragraphs = {lang: [words(p) for p in e[0].findall("p")] for lang, e in descriptions.items()}
        if "de" not in paragraphs:
            problems.append("no German description (a translation with fewer paragraphs is dropped)")
        elif len(paragraphs["de"]) != len(paragraphs.get("en", [])):
            problems.append(f"the German description has {len(paragraphs['de'])} paragraphs, the English "
                            f"{len(paragraphs.get('en', []))}")
        elif any(d == e for d, e in zip(paragraphs["de"], paragraphs["en"])):
            problems.append("a German paragraph is the English one")
        if c.findtext("developer_name") != "ZEL-Software":
            problems.append(f"developer: {c.findtext('developer_name')!r}")
        levels = {l.text: l.get("percentage") for l in c.findall("languages/lang")}
        if levels != {"de": "100", "en": "100"}:
            problems.append(f"languages: {levels}")
        keywords = {lang: [k.text for k in e[0].findall("keyword")] for lang, e in by_language(c, "keywords").items()}
        if len(keywords.get("de", [])) != len(keywords.get("en", [])):
            problems.append(f"keywords: {keywords}")
        for p in problems:
            print(p)
        if problems:
            return 1
        print("the software centre shows KALEIDROP in English and German: "
              + " | ".join(f"{lang}: {summaries[lang]}" for lang in ("en", "de")))
        return 0


if __name__ == "__main__":
    sys.exit(main())
