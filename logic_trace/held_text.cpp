/*
 * Builds one sentence from a trace's counts: changes held and changes lost, each with a singular
 * or plural word. Sentences are added for records forgotten past the capacity and for a trace that
 * ran out of memory.
 */
#include "held_text.h"

#include "time_text.h"

QString heldText(const logic::LogicTrace &trace)
{
    const auto changes = trace.records().size();
    const auto dropped = trace.dropped();
    QString text = QStringLiteral("%1 %2, %3%4 %5.")
                       .arg(changes)
                       .arg(changes == 1 ? QStringLiteral("cambio") : QStringLiteral("cambios"))
                       .arg(trace.droppedExact() ? QString() : QStringLiteral("al menos "))
                       .arg(dropped)
                       .arg(dropped == 1 ? QStringLiteral("perdido") : QStringLiteral("perdidos"));
    if (trace.forgotten())
        text += QStringLiteral(" Olvidados los %1 más antiguos (se guardan los últimos %2): guarda desde %3 tras empezar a grabar.")
                    .arg(trace.forgotten())
                    .arg(trace.capacity())
                    .arg(durationText(double(trace.firstNs() - trace.begunNs())));
    if (trace.outOfMemory())
        text += QStringLiteral(" Sin memoria: la traza ha dejado de crecer y lo que llega se cuenta como perdido.");
    return text;
}
