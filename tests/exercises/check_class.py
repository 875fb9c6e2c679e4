#!/usr/bin/env python3
"""lptlab-check --class on a small class folder: a right C program (in a
subfolder, with its header), a wrong one, one that does not compile, a
Python script (a subfolder with main.py among others), an executable and a
note. Each is built and checked, side by side (the two right programs only
pass if their checks run at once: each waits for the other's mark), with
its report in the reports' folder and its rows in the summary table; the
exit status says whether all passed; mistakes on the command line get 2.

Usage: check_class.py CHECK EXERCISE CLASS_FOLDER
"""
import csv
import os
import re
import subprocess
import sys
import tempfile

check, exercise, folder = sys.argv[1:4]
failures = []


def expect(what, condition, detail=""):
    if condition:
        print("ok: " + what)
    else:
        failures.append(what)
        print("FAIL: " + what + ("\n" + detail if detail else ""))


# Each student's rows: (criterio, superado), and patterns on medido, esperado, mensaje.
EXPECTED = {
    "ana": [("ejecución", "sí"), ("1 secuencia", "sí"), ("2 estado", "sí")],
    "benito.c": [("ejecución", "sí"), ("1 secuencia", "no", r"pasó de 0x0F a 0xF0|1 de 2 valores", r"^$", "Los LED deben mostrar"),
                 ("2 estado", "sí")],
    "carla.c": [("compilación", "no", r"^carla\.c:6:\d+: error: ", "que compile", "El programa no compila")],
    "diego": [("ejecución", "sí"), ("1 secuencia", "sí"), ("2 estado", "sí")],
    "elena": [("ejecución", "sí", "terminó solo .* con el estado 3"), ("1 secuencia", "no", "nunca mostró 0x0F"),
              ("2 estado", "no", r"3", r"0", "El programa debe terminar con el estado 0")],
    "fede.txt": [("entrega", "no", r"no es código C \(\.c\), un programa de Python \(\.py\) ni un ejecutable")],
}


def main():
    with tempfile.TemporaryDirectory() as work:
        os.environ["TMPDIR"] = work
        meeting = os.path.join(work, "meeting")
        os.mkdir(meeting)
        os.environ["CLASS_RENDEZVOUS"] = meeting
        out = os.path.join(work, "informes")
        done = subprocess.run([check, exercise, "--class", folder, "--out", out, "--jobs", "6"], capture_output=True, timeout=240)
        stdout = done.stdout.decode("utf-8", "replace")
        detail = "exit %d\n%s%s" % (done.returncode, stdout, done.stderr.decode("utf-8", "replace")[-4000:])
        expect("a class with failures: exit 1", done.returncode == 1, detail)
        try:
            with open(os.path.join(out, "resumen.csv"), newline="", encoding="utf-8") as f:
                rows = list(csv.reader(f))
        except OSError as error:
            rows = [[str(error)]]
        expect("the summary's Spanish headers", rows[:1] == [["alumno", "criterio", "superado", "medido", "esperado", "mensaje"]], str(rows[:1]))
        got = {}
        for row in rows[1:]:
            got.setdefault(row[0], []).append(row)
        expect("one student per submission, in order, nothing else", list(got) == list(EXPECTED), str(list(got)))
        for student, wanted in EXPECTED.items():
            have = got.get(student, [])
            ok = len(have) == len(wanted)
            for row, want in zip(have, wanted):
                ok = ok and row[1] == want[0] and row[2] == want[1]
                for column, pattern in zip((3, 4, 5), want[2:]):
                    ok = ok and re.search(pattern, row[column]) is not None
            expect("%s: rows %s" % (student, [w[:2] for w in wanted]), ok, "\n".join(map(str, have)) + "\n" + detail)
        reports = {
            "ana.txt": "Resultado: SUPERADO", "benito.c.txt": "MAL   1.", "carla.c.txt": "No compila: carla.c:6:",
            "diego.txt": "Resultado: SUPERADO", "elena.txt": "Resultado: NO SUPERADO", "fede.txt.txt": "No se comprobó",
            "carla.c-compilacion.txt": "error", "ana.json": '"superado": true',
        }
        for name, words in reports.items():
            path = os.path.join(out, name)
            text = open(path, encoding="utf-8", errors="replace").read() if os.path.exists(path) else ""
            expect("report %s has %r" % (name, words), words in text, text[:1500])
        expect("the class's own report, a line per student", re.search(r"MAL   carla\.c: no compila: carla\.c:6:", stdout)
               and re.search(r"Bien  ana: SUPERADO \(2 de 2 criterios\)", stdout), stdout)
        expect("the built programs are gone with the checks", not [n for n in os.listdir(work) if n.startswith("lptlab-")],
               str(os.listdir(work)))

        # A class of right programs only passes; reports beside the folder by default.
        right = os.path.join(work, "buenos")
        os.mkdir(right)
        os.symlink(os.path.join(folder, "ana"), os.path.join(right, "ana"))
        os.symlink(os.path.join(folder, "diego"), os.path.join(right, "diego"))
        for name in os.listdir(meeting):
            os.remove(os.path.join(meeting, name))
        done = subprocess.run([check, exercise, "--class", right, "--jobs", "2"], capture_output=True, timeout=240)
        expect("a class that all passed: exit 0, reports in FOLDER-informes",
               done.returncode == 0 and os.path.exists(os.path.join(work, "buenos-informes", "resumen.csv")),
               "exit %d\n%s%s" % (done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")[-3000:]))

        # Mistakes: exit 2 and why.
        for what, command, words in [
            ("an absent class folder", [check, exercise, "--class", os.path.join(work, "nadie")], "No se puede leer la carpeta de la clase"),
            ("--class with a program", [check, exercise, "--class", folder, "--", "true"], "Uso: lptlab-check"),
            ("--jobs 0", [check, exercise, "--class", folder, "--jobs", "0"], "Uso: lptlab-check"),
            ("a wrong exercise", [check, os.path.join(folder, "fede.txt"), "--class", folder], "Error en el ejercicio"),
        ]:
            done = subprocess.run(command, capture_output=True, timeout=60)
            expect("%s: exit 2" % what, done.returncode == 2 and words in done.stdout.decode(errors="replace"),
                   "exit %d\n%s%s" % (done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")))

    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
