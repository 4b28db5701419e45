#pragma once
#include "listings/runtime/EcrasListagem.h"

#include <QString>
#include <memory>

class Cls2004ListaGet;

// The way into the listing runtime: a stored listing named by its number is read only when the
// logged-in user may use it (open to all, or in the user's UserLista rows) and handed by its
// kind (TemListagem: 0 grid, 1 report, 2 command, 3 text) to its screen, or a report listing
// is printed directly. False with the reason in MsgErro; MsgErro is not cleared by a later
// success. A connection the launcher opens lives on with the modeless screens that use it.
class cls2004ListaVer {
public:
    // myParSQL: an empty bag is created into it when none is given.
    bool MostrarListagem(QWidget* Dono, qint32 NumListagem, std::shared_ptr<Cls2004ListaParSql>& myParSQL, bool Ver,
                         db::Connection* AdoCn, bool bPrint, const QString& Impressora, const QString& sConnString,
                         bool UsoModal, bool Isolada, bool CriarFicheiro, const QString& NomeFicheiro, bool EnviaEmail);
    // A report listing described by a definition record: shown, or printed with imprimir.
    bool MostrarRegistoListagem(Cls2004ListaGet& registo, std::shared_ptr<Cls2004ListaParSql>& myParSQL, bool Ver,
                                bool imprimir);

    const QString& MsgErro() const { return msgErro_; }

private:
    // What every screen of a run is handed: owner, connection, listing, bag and printer.
    listagens::EntradasListagem entradas(qint32 numero, qint16 tipo, const QString& layout, const QString& impressora,
                                         const std::shared_ptr<Cls2004ListaParSql>& par) const;
    bool AbrirVisualizador(qint32 numero, qint16 tipo, const QString& layout, const QString& impressora,
                           const std::shared_ptr<Cls2004ListaParSql>& par, bool ver, const QString& referencia,
                           QString& erro);
    bool ImprimirDirectamente(qint32 numero, qint16 tipo, const QString& layout, const QString& impressora,
                              const std::shared_ptr<Cls2004ListaParSql>& par, QString& erro);

    QString msgErro_;
    QWidget* dono_ = nullptr;
    db::Connection* cn_ = nullptr;
    std::shared_ptr<db::Connection> propria_;
    bool usoModal_ = false, isolada_ = false, criarFicheiro_ = false, enviaEmail_ = false;
    QString nomeFicheiro_;
};
