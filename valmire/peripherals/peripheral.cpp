/*
 * Default handling of lost pin changes: a notice, with the count when it is known, that what the
 * part shows may now differ from the real part.
 */
#include "peripheral.h"

namespace valmire {

void Peripheral::missed(int64_t portNs, uint64_t count)
{
    // A count of 0 means unknown, and 1 takes the singular.
    notices_.add(portNs, count == 0 ? "La placa perdió cambios de los pines: lo que muestra desde aquí puede no ser lo "
                                      "que mostraría la pieza real."
                                    : "La placa perdió " + std::to_string(count) + (count == 1 ? " cambio" : " cambios")
                                          + " de los pines: lo que muestra desde aquí puede no ser lo que mostraría la "
                                            "pieza real.");
}

} // namespace valmire
