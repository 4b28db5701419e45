/*
 * Turns a mode number into a command line from the settings, splits it into program and arguments
 * and runs it through the shared services. A blank command, a failed run and a non-zero exit code
 * each come back as a different failure text.
 */
#include "base/DV06Shutdown.h"

#include "base/ExecutaEEspera.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"

namespace DV06Shutdown {

QString ComandoModo(int modo)
{
    struct M { const char* chave; const char* padrao; };
    static const M modos[] = {
        // Nothing restarts, switches off or suspends the machine until a technician says how.
        {"Sair", "loginctl terminate-session self"}, {"Reiniciar", ""}, {"Encerrar", ""}, {"Desligar", ""}, {"Suspender", ""},
    };
    // Modes count from 1, the table from 0: mode 2 takes modos[1], "Reiniciar", while 0 or 6 falls
    // back to modos[0].
    const M& m = modo >= 1 && modo <= 5 ? modos[modo - 1] : modos[0];
    return DV2004RotinasBase::LerRegisto(QStringLiteral("DESLIGAR"), QString::fromLatin1(m.chave),
                                         QString::fromLatin1(m.padrao));
}

platform::Resultado DesligaWindows(int modo)
{
    QStringList partes = DV2004RotinasBase::PartesLinhaComando(ComandoModo(modo).trimmed());
    // takeFirst below needs at least one piece, and a blank setting gives none.
    if (partes.isEmpty())
        return platform::Resultado::recusada(QStringLiteral("Falha grave: ")
                                             + QStringLiteral("comando não configurado (secção DESLIGAR das definições do utilizador)"));
    const QString programa = partes.takeFirst();
    const platform::ResultadoDe<int> r = base::servicos().executaComando(programa, partes);
    // A failed run has no exit code, so *r is read only after this check.
    if (!r) return r.resultado().comContexto(QStringLiteral("Falha grave"));
    if (*r != 0) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Falha ao desligar o sistema: ") + QString::number(*r));
    return {};
}

} // namespace DV06Shutdown
