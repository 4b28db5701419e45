/*
 * Gives a listing toolbar its icons from the shared image list, one key at a time, so one failing
 * image does not cost the others.
 */
#include "listings/runtime/ui/DV2004RotinasForms.h"

#include "base/Servicos.h"
#include "listings/ui/BarraBotoesListagem.h"

#include <QIcon>
#include <QPixmap>
#include <QStringList>

namespace DV2004RotinasForms {

void ConfiguraIconesBarra(QWidget* ecra, BarraBotoesListagem* barra)
{
    if (!barra && ecra) {
        // The bar named BTBar is preferred; failing that, the first one found among the screen's
        // children serves. With no bar at all the call does nothing.
        barra = ecra->findChild<BarraBotoesListagem*>(QStringLiteral("BTBar"));
        if (!barra) barra = ecra->findChild<BarraBotoesListagem*>();
    }
    if (!barra) return;
    static const QStringList chaves = {
        QStringLiteral("CARTAO"), QStringLiteral("GRUPO"),  QStringLiteral("ABRIR"),  QStringLiteral("FECHAR"), QStringLiteral("VERCFG"),
        QStringLiteral("VERLST"), QStringLiteral("LSTCFG"), QStringLiteral("VERCMD"), QStringLiteral("VERGRAF"), QStringLiteral("GERAL"),
        QStringLiteral("OUTROS"), QStringLiteral("ANEXO"),  QStringLiteral("DATA"),   QStringLiteral("SIMDOC"), QStringLiteral("NAODOC")};
    for (const QString& k : chaves) {
        try {
            // Cleared before the lookup, so a key whose image is missing or throws ends with no
            // icon instead of an old one.
            barra->setIcone(k, QIcon());
            const QPixmap p = base::servicos().imagemLista(QStringLiteral("BarImgGlobal"), k);
            if (!p.isNull()) barra->setIcone(k, QIcon(p));
        } catch (const std::exception&) {
            // a failing icon is skipped
        }
    }
}

} // namespace DV2004RotinasForms
