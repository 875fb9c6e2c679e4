#include "held_text.h"

#include "time_text.h"

QString heldText(const logic::LogicTrace &trace)
{
    QString text = QStringLiteral("%1 cambios, %2%3 perdidos.")
                       .arg(trace.records().size())
                       .arg(trace.droppedExact() ? QString() : QStringLiteral("al menos "))
                       .arg(trace.dropped());
    if (trace.forgotten())
        text += QStringLiteral(" Olvidados los %1 más antiguos (se guardan los últimos %2): guarda desde %3 tras empezar a grabar.")
                    .arg(trace.forgotten())
                    .arg(trace.capacity())
                    .arg(durationText(double(trace.firstNs() - trace.begunNs())));
    if (trace.outOfMemory())
        text += QStringLiteral(" Sin memoria: la traza ha dejado de crecer y lo que llega se cuenta como perdido.");
    return text;
}
