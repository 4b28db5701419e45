#pragma once
#include "listings/runtime/EcrasListagem.h"
#include "platform/Resultado.h"

#include <QString>
#include <memory>

class Cls2004ListaGet;

// The way into the listing runtime: a stored listing named by its number is read only when the
// logged-in user may use it (open to all, or in the user's UserLista rows) and handed by its
// kind (TemListagem: 0 grid, 1 report, 2 command, 3 text) to its screen, or a report listing
// is printed directly. Each launch answers its result and shows nothing: a refusal (no such
// listing for the user, a screen that could not take it) or the engine's failure reading the
// listing, its words apart. A connection the launcher opens lives on with the modeless screens
// that use it.
class cls2004ListaVer {
public:
    // myParSQL: an empty bag is created into it when none is given.
    platform::Resultado MostrarListagem(QWidget* Dono, qint32 NumListagem, std::shared_ptr<Cls2004ListaParSql>& myParSQL, bool Ver,
                         db::Connection* AdoCn, bool bPrint, const QString& Impressora, const QString& sConnString,
                         bool UsoModal, bool Isolada, bool CriarFicheiro, const QString& NomeFicheiro, bool EnviaEmail);
    // A report listing described by a definition record read on cn: shown, or printed with
    // imprimir. A record that could not be read is told as its read failed.
    platform::Resultado MostrarRegistoListagem(db::Connection* cn, const platform::ResultadoDe<Cls2004ListaGet>& registo,
                                               std::shared_ptr<Cls2004ListaParSql>& myParSQL, bool Ver, bool imprimir);

private:
    // What every screen of a run is handed: owner, connection, listing, bag and printer.
    listagens::EntradasListagem entradas(qint32 numero, qint16 tipo, const QString& layout, const QString& impressora,
                                         const std::shared_ptr<Cls2004ListaParSql>& par) const;
    platform::Resultado AbrirVisualizador(qint32 numero, qint16 tipo, const QString& layout, const QString& impressora,
                                          const std::shared_ptr<Cls2004ListaParSql>& par, bool ver, const QString& referencia);
    platform::Resultado ImprimirDirectamente(qint32 numero, qint16 tipo, const QString& layout, const QString& impressora,
                                             const std::shared_ptr<Cls2004ListaParSql>& par);

    QWidget* dono_ = nullptr;
    db::Connection* cn_ = nullptr;
    std::shared_ptr<db::Connection> propria_;
    bool usoModal_ = false, isolada_ = false, criarFicheiro_ = false, enviaEmail_ = false;
    QString nomeFicheiro_;
};
