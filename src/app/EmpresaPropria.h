#pragma once
#include "platform/Resultado.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// A shop's own company, made by `kravelo --nova-empresa`: the structure and configuration the
// demo is made of, without the demo's rows, with the shop's name, NIF and address, its
// supervisor and the validation codes the AT gave its series.
namespace EmpresaPropria {

// A member of the shop's staff: no screen of the program makes operators, so the set-up does.
struct Operador {
    QString codigo, nome;
    QString senha; // as typed; kept as the supervisor's is
    bool supervisor = false; // else a till operator, with the demo operator's rights
};

struct Dados {
    QString nome, nif, morada, codigoPostal, localidade;
    QString supervisor = QStringLiteral("ADMIN"); // the first operator's code
    QString nomeSupervisor;
    QString senha; // as typed; never stored as it is
    // Document type code ("FS") and the validation code the AT gave its series A.
    QList<QPair<QString, QString>> series;
    QList<Operador> operadores; // besides the supervisor
    QStringList mesas;          // the tables' names; none given, one table "1"
};

// The tables a `--mesas` value names: a count ("6": tables 1 to 6, numbered on from depois)
// or names separated by commas. Empty, with *erro, when it names none.
QStringList MesasDe(const QString& valor, int depois, QString* erro);

// An operator as `--operador` gives him: "<code>,<name>[,supervisor|operador]" (no password).
// Empty code, with *erro, when it does not read.
Operador OperadorDe(const QString& valor, QString* erro);

// Why these operators (beside the codes already taken) or tables (beside the names the company's
// tables already have) cannot be made; empty when they can.
QString RecusaPessoal(const QList<Operador>& operadores, const QStringList& mesas, const QStringList& codigosTomados = {},
                      const QStringList& mesasTomadas = {});

// The names the company's tables go by (abbreviation and designation, each table's both): a
// table made later is refused one of them, or the tables screen shows two keys alike.
platform::ResultadoDe<QStringList> NomesMesas(db::Connection& cn);

// The shop's staff and tables made on an open company (the owner's login on PostgreSQL: no
// sale point writes an operator), in one unit: the operators as the supervisor is kept, each
// table in the room "Sala" after the ones there are. Refused with RecusaPessoal's reasons.
platform::Resultado AcrescentaPessoal(db::Connection& cn, const QList<Operador>& operadores, const QStringList& mesas);

// Gives each type's series A its AT validation code on an open company where it has none (a type
// left without one by `--nova-empresa`, which issues nothing until it has), in one unit: refused
// with RecusaSeries' reasons, or when a type named has a code already (nothing changed).
platform::Resultado AcrescentaSeries(db::Connection& cn, const QList<QPair<QString, QString>>& series);

// The tables' key list a station shows (CFGME.Txt's lines): every active table of the company,
// by room, in the order they were made.
platform::ResultadoDe<QStringList> ListaMesas(db::Connection& cn);

// Why these data cannot make a company (Portuguese, one reason a line); empty when they can.
QString Recusa(const Dados& d);

// Why these types and validation codes cannot be series (one type each, a known type, a code in
// the AT's form, no code twice); empty when they can.
QString RecusaSeries(const QList<QPair<QString, QString>>& series);

// The document types of the configuration that sign (and so need a validation code of the AT).
QStringList TiposComSerie();

// Makes the company on an open, empty connection: the structure (unless estrutura is false:
// a database that has it and no company rows yet), the configuration, then the shop's own
// rows, all in one unit (nothing is left on failure). Data that cannot make a company are
// refused with Recusa's reasons; an engine's failure keeps the kind the connection gave it.
platform::Resultado Criar(db::Connection& cn, const Dados& d, bool estrutura = true);

// The types d leaves without a validation code (they issue nothing until they have one).
QStringList TiposSemCodigo(const Dados& d);

} // namespace EmpresaPropria
