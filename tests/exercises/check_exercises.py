#!/usr/bin/env python3
"""lptlab-check against real programs, side by side, each check on a board
of its own: the ready exercises with the project's examples (which must
pass) and with programs wrong on purpose (which must fail with the right
words); hostile programs (an endless loop, a fork bomb, orphans, a program
killing its own board, megabytes on stdout, a crash, a flood of writes),
which must be stopped with all they started; and exercise files with
mistakes, each with the message naming its line.

Usage: check_exercises.py CHECK EXERCISES C_EXAMPLES PY_EXAMPLES LAB_FIXTURE HOSTILE LCD_FIXTURE LIBRARY
"""
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

(check, exercises, c_examples, py_examples, lab_fixture, hostile, lcd_fixture, library) = sys.argv[1:9]
here = os.path.dirname(os.path.realpath(__file__))
hostile_exercise = os.path.join(here, "hostile.toml")
failures = []


def ex(name):
    return os.path.join(exercises, name + ".toml")


def c(name, *args):
    return [os.path.join(c_examples, name), *args]


def py(name, *args):
    return [sys.executable, os.path.join(py_examples, name + ".py"), *args]


# The checks' runtime folders go here: a checker killed (kill-board) cannot remove its own.
scratch = tempfile.TemporaryDirectory()
os.chmod(scratch.name, 0o1777)  # also for the fork bomb's checker, run as nobody
os.environ["TMPDIR"] = scratch.name


def run_check(exercise, program, options=(), user=None):
    command = [check, *options, exercise, "--", *program]
    if user is not None:
        command = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups", *command]
    started = time.monotonic()
    done = subprocess.run(command, capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace"), time.monotonic() - started


def expect(what, condition, detail=""):
    if condition:
        print("ok: " + what)
    else:
        failures.append(what)
        print("FAIL: " + what + ("\n" + detail if detail else ""))


# Exercise x program: the exit status and the words the report must have.
# The first program of each exercise is the project's own example.
CASES = [
    ("contar_binario", c("count_leds", "500"), 0, [r"Bien  1\. D0-D7 mostró los 8 valores en orden", "SUPERADO"]),
    ("contar_binario", py("count_leds", "500"), 0, ["SUPERADO"]),
    ("contar_binario", c("count_leds", "300"), 1,  # too fast
     [r"MAL   1\. D0-D7 = 0x0[1-6] durante 3\d\d ms; se pedían 500 ms ± 10 % cada uno", "→ Los LED deben contar"]),
    ("luz_corrida", [lab_fixture, "running-light", "100"], 0, ["mostró los 16 valores en orden", "SUPERADO"]),
    ("luz_corrida", [lab_fixture, "running-back", "100"], 1,  # the wrong order
     [r"1 de 16 valores en orden; pasó de 0x01 a 0x80 y se esperaba 0x02", "NO SUPERADO"]),
    ("copiar_interruptores", c("copy_switches"), 0, [r"Bien  3\. D0-D4 = 0x0E [\d,]+ (ms|µs) después del cambio 3", "SUPERADO"]),
    ("copiar_interruptores", py("copy_switches"), 0, ["SUPERADO"]),
    ("copiar_interruptores", [lab_fixture, "running-light", "100"], 1, [r"MAL   1\. D0-D4 no llegó a 0x15 tras el cambio 1"]),
    # The switches change on the clock of the program's first access: a slow start is not a slow answer.
    ("copiar_interruptores", [lab_fixture, "copy-switches", "700"], 0,
     [r"Bien  1\. D0-D4 = 0x15 [\d,]+ (ms|µs) después del cambio 1", "SUPERADO"]),
    ("copiar_interruptores", ["true"], 1,
     [r"MAL   1\. El programa no usó el puerto, y los cambios de los interruptores cuentan desde su primer acceso"]),
    ("digito_0_a_9", c("count_digit"), 0, ["mostró los 10 valores en orden", r"digits al final: «9»", "SUPERADO"]),
    ("digito_0_a_9", py("count_digit"), 0, ["SUPERADO"]),
    ("digito_0_a_9", c("count_digit", "200"), 1, [r"durante 2\d\d ms; se pedían 500 ms"]),  # too fast
    ("cuatro_digitos", c("show_number", "1234", "2000"), 0, ["digits a los 1 s: «1234»", "SUPERADO"]),
    ("cuatro_digitos", c("show_number", "4321", "2000"), 1, [r"MAL   1\. digits a los 1 s: «4321»; se pedía «1234»"]),
    ("lcd_hola_mundo", c("lcd_hello", "4"), 0, ["line1 al final: «Hola mundo»", "SUPERADO"]),
    ("lcd_hola_mundo", py("lcd_hello", "4"), 0, ["SUPERADO"]),
    ("lcd_hola_mundo", c("lcd_hello", "8"), 1, [r"MAL   2\. interface al final: 8; se pedía 4"]),
    ("lcd_hola_mundo", [lcd_fixture, "too-soon"], 1,  # written while busy (its first notice seconds in, if slow to start)
     [r"MAL   3\. La pieza dio \d+ avisos; el primero, a los [\d,]+ m?s: «[^»]*ocupad", "espera a que termine cada instrucción"]),
    ("motor_vuelta", c("step_motor", "1.7"), 0, ["steps_right al final: 4096", "position al final: 0", "SUPERADO"]),
    ("motor_vuelta", c("step_motor", "0.5"), 1,  # too fast
     [r"MAL   4\. La pieza dio \d+ avisos; el más antiguo guardado, a los [\d,]+ m?s: «Paso perdido", "no vayas más deprisa"]),
    ("imprimir_hola", c("print_text", "HOLA"), 0, ["text al final: «HOLA»", "6 pulsos de /STROBE", "SUPERADO"]),
    ("imprimir_hola", py("print_text", "HOLA"), 0, ["SUPERADO"]),
    ("imprimir_hola", [lab_fixture, "print", "HOLA", "right"], 0, ["SUPERADO"]),
    ("imprimir_hola", [lab_fixture, "print", "HOLA", "no-strobe"], 1,  # the missing strobe
     [r"MAL   1\. text al final: «»", r"MAL   2\. 0 pulsos de /STROBE a nivel bajo", r"MAL   3\. No hubo pulsos de /STROBE"]),
    ("imprimir_hola", [lab_fixture, "print", "HOLA", "no-wait"], 1,  # the wrong handshake: strobed while BUSY
     [r"MAL   4\. La pieza dio \d+ avisos", "espera a que BUSY baje"]),
    ("imprimir_hola", [lab_fixture, "print", "HOLA", "data-late"], 1,
     # the pulse named is the worst one: the longest, which a busy machine may make of any
     [r"MAL   3\. 6 pulsos de /STROBE: preparación mínima [\d,]+ µs \(pulso \d\), D0-D7 cambió durante el pulso \d"]),
]


# A failed case keeps its trace here, beside the test's output, with its whole report printed.
kept_traces = os.path.join(os.getcwd(), "exercises_checked-traces")


def judge_case(numbered):
    number, (exercise, program, status, patterns) = numbered
    vcd = os.path.join(scratch.name, "case%d.vcd" % number)
    code, out, err, took = run_check(ex(exercise), program, ["--vcd", vcd])
    what = "%s with %s: exit %d" % (exercise, " ".join(os.path.basename(p) for p in program), status)
    missing = [p for p in patterns if not re.search(p, out)]
    passed = code == status and not missing
    # What a loaded machine made the checker allow for, shown beside the case.
    allowed = re.findall(r"\(el equipo fue con (?:tanto )?retraso[^)]*\)", out)
    if allowed:
        what += " " + " ".join(sorted(set(allowed)))
    detail = ""
    if not passed:
        kept = "(no trace)"
        if os.path.exists(vcd):
            os.makedirs(kept_traces, exist_ok=True)
            kept = os.path.join(kept_traces, "case%d-%s.vcd" % (number, exercise))
            shutil.copyfile(vcd, kept)
        detail = ("command: %s\nexit %d after %.1f s; missing %s; trace kept in %s\n--- report ---\n%s--- stderr (end) ---\n%s"
                  % (" ".join([check, ex(exercise), "--", *program]), code, took, missing, kept, out, err[-8000:]))
    return what, passed, detail


def processes_running(path):
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                arguments = f.read().split(b"\0")
            with open("/proc/%s/stat" % pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if arguments and arguments[0].decode(errors="replace") == path and state != "Z":
            found.append(pid)
    return found


def main():
    env_note = os.environ.get("XDG_RUNTIME_DIR")
    # The table, side by side: every check on a board of its own.
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        for what, passed, detail in pool.map(judge_case, enumerate(CASES, 1)):
            expect(what, passed, detail)

    # The report as JSON, and the trace saved as VCD.
    with tempfile.TemporaryDirectory() as work:
        vcd = os.path.join(work, "run.vcd")
        code, out, err, _ = run_check(ex("imprimir_hola"), [lab_fixture, "print", "HOLA", "no-strobe"], ["--json", "--vcd", vcd])
        try:
            report = json.loads(out)
        except ValueError:
            report = {}
        criteria = report.get("criterios", [])
        expect("--json: the same report as JSON, failed criterion 2 with its line and message",
               code == 1 and report.get("superado") is False and len(criteria) == 5
               and criteria[1].get("superado") is False and criteria[1].get("linea") == 17
               and "0 pulsos de /STROBE" in criteria[1].get("medido", "")
               and criteria[1].get("mensaje", "").startswith("Cada byte necesita"), out + err)
        with open(vcd, errors="replace") if os.path.exists(vcd) else open(os.devnull) as f:
            text = f.read()
        expect("--vcd: the run's trace saved as VCD", "$enddefinitions" in text and "#" in text, text[:500])

    # Hostile programs: each stopped, with everything it started, and reported.
    user = 65534 if os.geteuid() == 0 else None  # as root no process limit holds: run as nobody
    hostile_cases = [
        ("loop", 1, [r"no terminó en 2 s: se detuvo al acabar el tiempo"], None),
        ("fork-bomb", 1, [r"no terminó en 2 s"], user),
        ("orphans", 1, [r"dejó 3 procesos en marcha, detenidos"], None),
        ("flood", 0, [r"su salida se cortó tras 64 KiB \(20905984 bytes más descartados\)", "SUPERADO"], None),
        ("crash", 1, [r"terminó por la señal SIGABRT"], None),
    ]
    for what, status, patterns, as_user in hostile_cases:
        code, out, err, took = run_check(hostile_exercise, [hostile, what], user=as_user)
        missing = [p for p in patterns if not re.search(p, out)]
        left = processes_running(hostile)
        expect("hostile %s: exit %d, stopped within the limit and its grace (%.1f s), nothing left running %s"
               % (what, status, took, left), code == status and not missing and took < 10 and not left,
               "exit %d; missing %s\n%s%s" % (code, missing, out, err[-2000:]))
    code, out, err, took = run_check(hostile_exercise, [hostile, "kill-board"])
    expect("hostile kill-board: the checker killed never says passed (exit %d)" % code,
           code not in (0, 1) and "SUPERADO" not in out and not processes_running(hostile), out + err)
    # A board kept from beating (its process stopped, as on a machine too
    # loaded to run it): the program may have used its own port meanwhile,
    # so nothing is judged on what the board saw, and the report says why.
    code, out, err, took = run_check(hostile_exercise, [hostile, "stop-board"])
    expect("hostile stop-board: the board's silence makes the check unreliable, never passed (exit %d)" % code,
           code == 1 and re.search(r"MAL   Ejecución: .*la placa de la comprobación estuvo [\d,]+ (s|ms) sin dar señales de vida", out)
           and "NO SUPERADO" in out, out + err[-2000:])
    code, out, err, took = run_check(ex("luz_corrida"), [hostile, "flood-port"])
    expect("hostile flood-port: stopped at the limit, failed, in bounded time (%.1f s)" % took,
           code == 1 and "NO SUPERADO" in out and took < 15 and not processes_running(hostile), out + err[-2000:])

    # Mistakes in exercise files: each with its line and a message.
    base = 'titulo = "T"\nenunciado = "E"\npieza = "board"\ntiempo_limite_s = 2\n'
    crit = '[[criterios]]\ntipo = "estado"\nestado = 0\nmensaje = "M"\n'
    MISTAKES = [
        ('enunciado = "E"\npieza = "board"\ntiempo_limite_s = 2\n' + crit, 0, "Falta «titulo» en el ejercicio"),
        (base + 'nota = "sin cerrar\n' + crit, 5, "El archivo no es TOML válido"),
        (base.replace('"board"', '"robot"') + crit, 3, "«pieza» debe ser none, board"),
        (base.replace("= 2", "= -1") + crit, 4, "«tiempo_limite_s» en el ejercicio debe ser un número entre 0,1 y 600"),
        (base + crit + "duracion = 500\n", 9, "Clave desconocida «duracion» en el criterio 1"),
        (base + crit.replace('"estado"', '"estados"'), 6, "Tipo de criterio desconocido «estados»"),
        (base + '[[criterios]]\ntipo = "secuencia"\npines = "D9"\nvalores = [1]\nmensaje = "M"\n', 7, "«pines» en el criterio 1 no nombra pines"),
        (base + '[[criterios]]\ntipo = "secuencia"\nvalores = [1,\n 256]\nmensaje = "M"\n', 8, "Cada valor de «valores» en el criterio 1 debe ser un número entero entre 0 y 255"),
        (base.replace('"board"', '"lcd"') + '[[criterios]]\ntipo = "pieza"\ndato = "line3"\nigual = "x"\nmensaje = "M"\n', 7,
         "Esta pieza no tiene el dato «line3»"),
        (base + '[[criterios]]\ntipo = "pieza"\ndato = "line1"\nigual = "x"\nmensaje = "M"\n', 5, "En el criterio 1, el tipo «pieza» necesita una pieza conectada"),
        (base + '[[criterios]]\ntipo = "respuesta"\ncambio = 1\nvalor = 1\nlatencia_ms = 5\nmensaje = "M"\n', 5,
         "En el criterio 1, el tipo «respuesta» necesita cambios de los interruptores"),
        (base + '[[criterios]]\ntipo = "salida"\npatron = "(sin cerrar"\nmensaje = "M"\n', 7, "«patron» en el criterio 1 no es una expresión regular válida"),
        (base + '[interruptores]\nBUSY = 2\n' + crit, 6, "El interruptor «BUSY» va a 0 o a 1"),
        (base + '[interruptores]\n"/STROBE" = 1\n' + crit, 6, "«/STROBE» no es un interruptor de la placa"),
        (base + '[[cambios]]\nen_ms = 500\nBUSY = 1\n[[cambios]]\nen_ms = 100\nBUSY = 0\n' + crit, 9, "Los cambios van en orden de tiempo"),
        (base, 0, "El ejercicio necesita al menos un criterio"),
        (base + crit.replace('mensaje = "M"\n', ""), 5, "Falta «mensaje» en el criterio 1"),
        (base + '[[criterios]]\ntipo = "pulso"\npin = "D0-D7"\ncuantos = 1\nmensaje = "M"\n', 7, "«pin» en el criterio 1 debe nombrar un pin"),
    ]
    with tempfile.TemporaryDirectory() as work:
        for number, (text, line, message) in enumerate(MISTAKES, 1):
            path = os.path.join(work, "mal%d.toml" % number)
            with open(path, "w") as f:
                f.write(text)
            code, out, err, _ = run_check(path, ["true"])
            where = ", línea %d: " % line if line else ": "
            expect("mistake %d: exit 2, line %d, %s" % (number, line, message),
                   code == 2 and (where + message) in out and err.startswith("lptlab-check: ")
                   and (":%d: " % line in err if line else True), out + err)
        code, out, err, _ = run_check(os.path.join(work, "absent.toml"), ["true"])
        expect("an absent exercise file: exit 2 and why", code == 2 and "No se puede leer el ejercicio" in out, out + err)
        done = subprocess.run([check, ex("contar_binario")], capture_output=True)
        expect("no program after --: exit 2 and the usage", done.returncode == 2 and b"Uso: lptlab-check" in done.stdout, str(done))

    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
