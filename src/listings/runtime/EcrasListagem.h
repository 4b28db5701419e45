#pragma once
#include "listings/Cls2004ListaParSql.h"
#include "platform/Resultado.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;
namespace db {
class Connection;
}

// The screens that run a listing, as the launcher reaches them: each screen's area registers
// its opener at program start (the launcher sits below the screens). A screen that nobody
// registered is refused with a message, never faked.
namespace listagens {

enum class EcraListagem {
    Grelha,          // grid listing viewer
    GrelhaIsolada,   // its standalone variant
    Previsao,        // report run screen
    PrevisaoIsolada, // standalone report preview
    Ficheiro,        // unattended PDF writer (modal; gone when its opener returns)
    Comando,         // command runner
    Texto,           // text listing run screen
    ImpressaoDirecta // a report listing printed without a screen
};

// The inputs the launcher sets on every listing screen. A screen keeps `Propria` while it
// lives when it uses the launcher's own connection; a connection the caller gave is never
// closed by the screen.
struct EntradasListagem {
    QWidget* Dono = nullptr;
    db::Connection* AdoCn = nullptr;
    std::shared_ptr<db::Connection> Propria;
    QString ListagemLayout;
    std::shared_ptr<Cls2004ListaParSql> Parametros;
    bool AutoVer = false;
    QString Impressora;
    qint32 NumeroListagem = 0;
    QString Ficheiro;
    bool UsoMail = false;
    bool UsoModal = false;
    qint16 Tipo = 0;
    QString Referencia; // RefListagem: a text listing's file name
};

// Done when the screen was shown (a modal one: after it closed) or the listing printed; the
// failure that kept it from being shown or printed otherwise.
using AbreEcraListagem = std::function<platform::Resultado(const EntradasListagem&)>;

void RegistaEcraListagem(EcraListagem ecra, AbreEcraListagem abre); // empty: unregisters
bool EcraListagemRegistado(EcraListagem ecra);
// A screen nobody registered refused; an exception out of the opener as its kind.
platform::Resultado AbreEcra(EcraListagem ecra, const EntradasListagem& e);

} // namespace listagens
