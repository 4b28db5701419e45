#pragma once
#include "db/DocumentosAssinados.h"
#include "fiscal/CadeiaSerie.h"
#include "db/Recordset.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"
#include "fiscal/clsEditarDoc.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Cls2004Numeracao;
namespace db {
class Connection;
class Lote;
class cls2004MotorSQL;
}

// The fiscal rule's one door: a sale, a receipt or any writer of a signed document asks here
// for its number and its signature and builds none of their SQL. Behind it: the series'
// counter and order check (Cls2004Numeracao), the chain and the series' stops (CadeiaSerie),
// the signer (clsEditarDoc) and the registers of issued numbers (RegistoEmpresa, the
// company's; RegistoEmitidos, the sale point's), which this door writes once the signing unit
// is committed and before anything prints it. What "signed" means is db::assinado /
// db::sqlAssinado, the database guard's own test, re-exported here.
//
// Every call answers a platform::Resultado: Recusada (a rule said no: the text says which),
// Motor (the engine failed: its words in textoMotor), Conflito (the counter gave no number:
// another sale point took the series' row meanwhile; the unit may be repeated).
//
//   fiscal::Numerador numerador;                       // one per writer (it keeps the series' contention)
//   auto n = numerador.numeraCabecalho({.cn = cn, .tipo = t, .documento = id, .data = d, .entidade = e, .antes = &lote});
//   if (!n) return n.resultado();
//   platform::Resultado a = fiscal::assina({.editor = editor, .numero = n->numero, .documento = id, .data = d, .lidos = &lidos});
namespace fiscal {

using db::assinado;
using db::sqlAssinado;

// A failure as a writer's message tells it: a refusal's text, or the operator's text with the
// engine's words after it.
QString mensagem(const platform::Resultado& r);

// ------------------------------------------------------------------ the chain

// One document of a series' chain as the signer reads it.
struct Elo {
    qint32 numero = 0;
    QString numeroSaft; // "FS A/3" (InvoiceNo), blank before it is signed
    QString assinatura; // trimmed
    int estado = 0;     // Facturado (SituacaoCC for a current-account document)
    QString emitido;    // the issue date and the saving time as stored: the signed text's
    QString gravado;
    QString total;      // the total as stored (the signed text's), and as money
    Currency valor;
    bool assinado() const { return db::assinado(assinatura); }
};
// The document to sign and the highest lower number of its series, when there is one.
struct Cadeia {
    Elo documento;
    std::optional<Elo> anterior;
};
// The columns a chain's rows are read with, each of a fixed type (kept prepared on PostgreSQL).
QString colunasCadeia(const db::cls2004MotorSQL& m);
// The rows read with colunasCadeia (the document and the highest lower number, any order)
// typed; Recusada when document `numero` is not among them.
platform::ResultadoDe<Cadeia> leCadeia(const db::Recordset& lidas, qint32 numero);

// ------------------------------------------------------------------ numbering

struct PedidoNumero {
    db::Connection& cn;      // the unit's connection (the type's counter moves on it)
    Cls2004Numeracao& tipo;  // the series, loaded
    qint64 documento = 0;    // IdDocumento of the header written with number 0
    QDate data;              // its issue date
    qint32 entidade = 0;     // its entity (the header's IdEntidade): a type numbered per entity counts it
    db::Lote* antes = nullptr;       // the unit's writes gathered before the number (sent with it where they can)
    bool reservaContaCorrente = false; // the current-account entry's id taken by the same statement
};
struct Numero {
    qint32 numero = 0;
    qint64 idContaCorrente = 0;          // reserved, where asked and the dialect could
    std::optional<db::Recordset> cadeia; // the chain's rows, where the numbering's statement read them
};

// Numbers a series' documents for one writer. The series' order and month checks are made
// here, once, whichever statement carried them: a number handed out has passed them.
class Numerador {
public:
    // The counter alone, before the header is written (it then carries the number, and
    // tipo.NumeroDaEntidade() as its NumSeqEntidadeDoc). entidade: the document's entity, the
    // one its header names; a type numbered per entity counts it and refuses none (<= 0).
    platform::ResultadoDe<qint32> numera(Cls2004Numeracao& tipo, const QDate& data, qint32 entidade);
    // A header written with number 0 numbered: the counter, the header's number, the order
    // check and the chain's read in as few statements as the dialect allows.
    platform::ResultadoDe<Numero> numeraCabecalho(const PedidoNumero& p);
    // The same in two steps, for a header not written yet whose statement and lines wait in
    // p.antes (p.documento 0): the numbering's statement gathered at its end, naming the header
    // as its lines do (documento::novoCabecalho()). False: this series numbers otherwise, and
    // numeraCabecalho numbers it once the header is written. Then, once p.antes was sent and
    // heard (p.documento the header's id now), numeroJunto takes the number as numeraCabecalho
    // gives it.
    platform::ResultadoDe<bool> juntaAoCabecalho(const PedidoNumero& p);
    platform::ResultadoDe<Numero> numeroJunto(const PedidoNumero& p);

private:
    enum class Via { Feita, Numerada, Outra };
    // The numbering's one statement (separada: the counter alone, with the header's number,
    // order check and chain read by the statement after it in the same round trip, cadeiaSql),
    // Outra when the dialect or the type numbers otherwise.
    struct Instrucao {
        QString sql;
        QVariantList v;
        bool separada = false;
        QString cadeiaSql;
        QVariantList cadeiaV;
    };
    platform::ResultadoDe<std::optional<Instrucao>> instrucao(const PedidoNumero& p, bool novo);
    platform::ResultadoDe<Via> numaInstrucao(const PedidoNumero& p, Numero& n);
    // Its answer (rs, the rows it gave) taken.
    // cadeia: the answer of the statement after the counter, where it went (Instrucao::cadeiaSql).
    platform::ResultadoDe<Via> ouve(const PedidoNumero& p, const Instrucao& i, db::Recordset rs, Numero& n, const db::Recordset* cadeia = nullptr);
    platform::ResultadoDe<Numero> conclui(const PedidoNumero& p, Via via, Numero n);
    void junta(db::Lote& lote, const Instrucao& i, std::shared_ptr<db::Recordset> rs, std::shared_ptr<db::Recordset> cadeia);
    platform::Resultado toma(const PedidoNumero& p, const db::Recordset& rs, Numero& n);
    // What juntaAoCabecalho gathered, and where its answer goes.
    struct Junta {
        Instrucao instrucao;
        std::shared_ptr<db::Recordset> resposta, cadeia;
    };
    std::optional<Junta> junta_;
    platform::ResultadoDe<bool> numeroNoCabecalho(const PedidoNumero& p, Numero& n);
    // Sales left that take the counter by a statement of its own (the series found held by
    // other sale points), and how many a contended numbering sets.
    int separadas_ = 0;
    static constexpr int kSeparadas = 16;
};

// The series' order check alone (a document numbered before this one with a later date, or
// after it with an earlier one), with the month numbering's.
platform::Resultado confereOrdem(Cls2004Numeracao& tipo, qint32 numero, const QDate& data);

// ------------------------------------------------------------------ signing

// What a signature gave the document: what a lookup of its unit finds it by.
struct Assinado {
    QString assinatura; // trimmed
    QString numero;     // "FS A/12"
};
struct PedidoAssinatura {
    clsEditarDoc& editor;  // holding the unit's connection and the series (DocEmUso)
    qint32 numero = 0;
    qint32 documento = 0;  // IdDocumento (IdCC for a current-account document)
    QDate data;
    const clsEditarDoc::Lidos* lidos = nullptr; // what the writer holds already
    bool contaCorrente = false;
    Assinado* assinado = nullptr; // where to say what the signature gave, when it signed
};
// Signs the document (or gives it its SAF-T number and ATCUD where its type does not sign),
// in the caller's unit, and has its registers written when that unit is stored (registaAoGravar).
platform::Resultado assina(const PedidoAssinatura& p);

// ------------------------------------------------------------------ after the commit

// The registers of issued numbers (the company's, then this sale point's record) written for
// a signed document. Not written, the series is stopped on this sale point (Motor, the stop's
// message) and nothing more is signed in it here.
platform::Resultado regista(db::Connection& cn, const CadeiaSerie::Emitido& e);
// regista once the outermost unit on cn is known stored (at once outside one), before
// anything prints the document; nothing when the unit is undone. A commit whose answer never
// came registers only once a lookup found the document stored (db::Connection::desfechoSabido);
// one that could not be looked up (desfechoIncerto) is looked up again, with procuraSeIncerto
// (in Documento, or in CCorrente for contaCorrente: a receipt), before the next number signed on
// cn is registered, else left to the next start, which appends what the database holds.
void registaAoGravar(db::Connection& cn, CadeiaSerie::Emitido e, bool procuraSeIncerto = false, bool contaCorrente = false);
// The documents signed on cn whose lookup could not be made, looked up again now: each found
// stored registered, as signed here. Called outside a unit before the next one numbers, so the
// register names the sale point that signed them rather than a copy the next signature makes.
void confirmaPendentes(db::Connection& cn);

// ------------------------------------------------------------------ the series' stops

// Recusada with the reason when the series is stopped on this sale point.
platform::Resultado serieAberta(db::Connection& cn, qint32 tipo);
// The highest number of the series this sale point issued (its own record), 0 when none: where
// a stopped series is closed for every sale point, its counter goes at least there.
qint32 ultimoEmitido(db::Connection& cn, qint32 tipo);

} // namespace fiscal
