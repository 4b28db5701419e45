#include "fiscal/PortaFiscal.h"

#include "db/Connection.h"
#include "db/Insercao.h"
#include "db/InstrucoesJuntas.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "fiscal/CadeiaSerie.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/EscritaDocumento.h"
#include "platform/MotivoFalha.h"
#include "platform/Val.h"

#include <QDebug>
#include <QMutex>

#include <memory>
#include <vector>

namespace fiscal {

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {

const QString kCabecalho = QStringLiteral("GRAVAR CABEÇALHO:");
const QString kSemCabecalho = QStringLiteral("GRAVAR CABEÇALHO: documento não encontrado.");

// A failure met on the way, under the header's tag: the kind the connection gave it (another
// sale point's conflict is tried again, a guard's refusal stays one), the engine's words apart.
Resultado falhaMotor(const std::exception& e) { return db::falhaDe(e, kCabecalho); }

Elo eloDe(const db::Recordset& rs)
{
    Elo e;
    e.numero = qint32(platform::Val(rs.Text(QStringLiteral("Numero"))));
    if (rs.HasField(QStringLiteral("InvoiceNo"))) e.numeroSaft = rs.Text(QStringLiteral("InvoiceNo")).trimmed();
    e.assinatura = rs.Text(QStringLiteral("Assinatura")).trimmed();
    e.estado = int(platform::Val(rs.Text(QStringLiteral("Estado"))));
    e.emitido = rs.Text(QStringLiteral("DtEmitido"));
    e.gravado = rs.Text(QStringLiteral("DtGravar"));
    e.total = rs.Text(QStringLiteral("ValorTotal"));
    e.valor = rs.Cur(QStringLiteral("ValorTotal"));
    return e;
}

} // namespace

QString mensagem(const Resultado& r) { return r.tipo() == Falha::Recusada || r.tipo() == Falha::Conflito ? r.texto() : r.paraRegisto(); }

// ------------------------------------------------------------------ the chain

QString colunasCadeia(const db::cls2004MotorSQL& m) { return clsEditarDoc::ColunasCadeiaFT(m); }

ResultadoDe<Cadeia> leCadeia(const db::Recordset& lidasIn, qint32 numero)
{
    db::Recordset lidas = lidasIn;
    std::optional<Elo> documento, anterior;
    for (lidas.MoveFirst(); !lidas.Eof(); lidas.MoveNext()) {
        Elo e = eloDe(lidas);
        if (e.numero == numero) documento = std::move(e);
        else if (e.numero < numero && (!anterior || e.numero > anterior->numero)) anterior = std::move(e);
    }
    if (!documento) return Resultado::recusada(QStringLiteral("Documento a assinar (N. %1) não foi encontrado.").arg(numero));
    return Cadeia{std::move(*documento), std::move(anterior)};
}

// ------------------------------------------------------------------ numbering

ResultadoDe<qint32> Numerador::numera(Cls2004Numeracao& t, const QDate& data, qint32 entidade)
{
    // The record may hold a previous document's entity: this one's, always.
    t.setEntidadeID(entidade);
    try {
        return t.CarregaNovoNumero(data);
    } catch (const std::exception& e) {
        return falhaMotor(e);
    }
}

ResultadoDe<Numero> Numerador::numeraCabecalho(const PedidoNumero& p)
{
    junta_.reset();
    Numero n;
    const ResultadoDe<Via> via = numaInstrucao(p, n);
    if (!via) return via.resultado();
    return conclui(p, *via, std::move(n));
}

ResultadoDe<bool> Numerador::juntaAoCabecalho(const PedidoNumero& p)
{
    junta_.reset();
    if (!p.antes) return false;
    const ResultadoDe<std::optional<Instrucao>> i = instrucao(p, true);
    if (!i) return i.resultado();
    if (!*i) return false;
    junta_ = Junta{std::move(**i), std::make_shared<db::Recordset>(), nullptr};
    if (!junta_->instrucao.cadeiaSql.isEmpty()) junta_->cadeia = std::make_shared<db::Recordset>();
    junta(*p.antes, junta_->instrucao, junta_->resposta, junta_->cadeia);
    return true;
}

ResultadoDe<Numero> Numerador::numeroJunto(const PedidoNumero& p)
{
    if (!junta_) return Resultado::recusada(kSemCabecalho);
    const Junta j = std::move(*junta_);
    junta_.reset();
    Numero n;
    const ResultadoDe<Via> via = ouve(p, j.instrucao, *j.resposta, n, j.cadeia.get());
    if (!via) return via.resultado();
    return conclui(p, *via, std::move(n));
}

// After the counter moved by one statement or another: the number on the header where no
// statement wrote it, the series' order where none checked it, and the month numbering's.
ResultadoDe<Numero> Numerador::conclui(const PedidoNumero& p, Via via, Numero n)
{
    Cls2004Numeracao& t = p.tipo;
    bool ordemVista = via == Via::Feita;
    if (via == Via::Outra) {
        if (p.antes) {
            if (Resultado r = p.antes->enviaResultado(p.cn); !r) return r;
        }
        const ResultadoDe<qint32> numero = numera(t, p.data, p.entidade);
        if (!numero) return numero.resultado();
        n.numero = *numero;
    }
    if (!ordemVista) {
        const ResultadoDe<bool> vista = numeroNoCabecalho(p, n);
        if (!vista) return vista.resultado();
        ordemVista = *vista;
    }
    // The series' order, where no statement above carried it, and the month numbering's.
    qint32 semDocumento = -1;
    try {
        if (Resultado r = ordemVista ? t.ValidarNumeroMes(0, semDocumento) : t.ValidarSequenciaNumeracao(n.numero, p.data, 0, semDocumento); !r) return r;
    } catch (const std::exception& e) {
        return falhaMotor(e);
    }
    return n;
}

// Where the dialect allows it, the counter moves in the statement that numbers the header,
// checks the series' order and reads the signature's chain (one round trip where the series
// is held: Feita).
// The statement's snapshot is taken before the counter's lock is granted, so when another
// sale point held the counter and committed while this one waited, the rows it committed are
// not in it: the previous document (n - 1) reads missing. Then the number stands and its
// order and chain are read again by a statement of their own, whose snapshot comes after the
// lock (Numerada). Found, n - 1 was committed before this statement began, and with it every
// document of the series numbered before it. Outra: the dialect or the type numbers
// otherwise, and nothing was sent.
ResultadoDe<std::optional<Numerador::Instrucao>> Numerador::instrucao(const PedidoNumero& p, bool novo)
{
    Cls2004Numeracao& t = p.tipo;
    db::Connection& cn = p.cn;
    const db::cls2004MotorSQL& m = cn.motor();
    // The counter is moved on the connection of the unit, as the type's record would move it.
    if (t.adoNum() != &cn || !m.EscritasNumaInstrucao() || !t.NumeroSoDoContador() || t.TipoDocumento() != 0) return std::optional<Instrucao>();
    const QString numero = QStringLiteral("(SELECT NumUltDoc FROM c)");
    QString ordem;
    QVariantList pOrdem;
    if (!t.OrdemNumeracao(0, p.data, numero, ordem, pOrdem)) return std::optional<Instrucao>();
    const ResultadoDe<db::Connection::Instrucao> daContagem = t.NovoNumeroSql(p.data);
    if (!daContagem) return daContagem.resultado();
    const QString& contador = daContagem->sql;
    QVariantList v = daContagem->params;
    // Where other sale points of the series keep it held, the statement that waited for the
    // counter mostly reads the previous document missing, and its work is done again by the
    // next: for a while the counter (with the entry's id) is taken alone, and its order and
    // chain by the statement after it, in the same round trip (its snapshot comes after the
    // counter's lock), the number read back from the row this unit holds.
    if (separadas_ > 0) {
        --separadas_;
        QVariantList vc = QVariantList{qlonglong(t.IdTipoDoc())} + pOrdem;
        const QString txt = Cls2004Numeracao::FormatarNumeroSql(numero, t.FormatoDoc(), 50, vc);
        static const QString kDoContador =
            QStringLiteral("SELECT CAST(NumUltDoc AS INTEGER) AS NumUltDoc, CAST(DestTipoDoc AS INTEGER) AS DestTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?");
        QString cadeia;
        if (novo) {
            vc << qlonglong(t.IdTipoDoc());
            cadeia = db::juntas::numeraComOrdemECadeia(kDoContador, false, ordem, numero, txt, colunasCadeia(m), documento::novoCabecalho());
        } else {
            vc << qlonglong(p.documento) << qlonglong(t.IdTipoDoc()) << qlonglong(p.documento);
            cadeia = db::juntas::numeraComOrdemECadeia(kDoContador, false, ordem, numero, txt, colunasCadeia(m));
        }
        return std::optional<Instrucao>(Instrucao{db::juntas::contador(contador, p.reservaContaCorrente), v, true, std::move(cadeia), std::move(vc)});
    }
    v += pOrdem;
    const QString txtNum = Cls2004Numeracao::FormatarNumeroSql(numero, t.FormatoDoc(), 50, v);
    if (novo) {
        v << qlonglong(t.IdTipoDoc());
        return std::optional<Instrucao>(Instrucao{
            db::juntas::numeraComOrdemECadeia(contador, p.reservaContaCorrente, ordem, numero, txtNum, colunasCadeia(m), documento::novoCabecalho()),
            v,
            false,
            {},
            {}});
    }
    v << qlonglong(p.documento) << qlonglong(t.IdTipoDoc()) << qlonglong(p.documento);
    return std::optional<Instrucao>(
        Instrucao{db::juntas::numeraComOrdemECadeia(contador, p.reservaContaCorrente, ordem, numero, txtNum, colunasCadeia(m)), v, false, {}, {}});
}

ResultadoDe<Numerador::Via> Numerador::numaInstrucao(const PedidoNumero& p, Numero& n)
{
    const ResultadoDe<std::optional<Instrucao>> i = instrucao(p, false);
    if (!i) return i.resultado();
    if (!*i) return Via::Outra;
    // The statement that moves the counter, after what was gathered before it (the stock's
    // movements) in the same round trip.
    db::Lote proprio;
    db::Lote& lote = p.antes ? *p.antes : proprio;
    const auto rs = std::make_shared<db::Recordset>();
    const auto cadeia = (*i)->cadeiaSql.isEmpty() ? nullptr : std::make_shared<db::Recordset>();
    junta(lote, **i, rs, cadeia);
    try {
        // A statement the batch carried for another writer (the stock's movements) that the
        // engine failed is that failure, with the kind the connection gave it.
        if (Resultado r = lote.enviaResultado(p.cn); !r) return r;
    } catch (const std::exception& e) {
        return falhaMotor(e);
    }
    return ouve(p, **i, *rs, n, cadeia.get());
}

void Numerador::junta(db::Lote& lote, const Instrucao& i, std::shared_ptr<db::Recordset> rs, std::shared_ptr<db::Recordset> cadeia)
{
    const auto guarda = [](std::shared_ptr<db::Recordset> onde) {
        return [onde](long long, const db::Recordset& lidas) {
            *onde = lidas;
            return QString();
        };
    };
    const auto falha = [](const db::DbError& e) { return kCabecalho + e.description(); };
    lote.junta(i.sql, i.v, guarda(rs), falha, true, true);
    if (cadeia) lote.junta(i.cadeiaSql, i.cadeiaV, guarda(cadeia), falha, true, true);
}

ResultadoDe<Numerador::Via> Numerador::ouve(const PedidoNumero& p, const Instrucao& i, db::Recordset rs, Numero& n, const db::Recordset* cadeia)
{
    if (Resultado r = toma(p, rs, n); !r) return r;
    if (i.separada && !cadeia) return Via::Numerada;
    // The rows of the header's number and of the chain: this statement's, or the one's after it.
    if (cadeia) rs = *cadeia;
    try {
        if (rs.Value(QStringLiteral("Numero")).isNull() || rs.Long(QStringLiteral("Numero")) != n.numero) return Resultado::recusada(kSemCabecalho);
        if (rs.Long(QStringLiteral("Fora")) != 0) return Resultado::recusada(Cls2004Numeracao::OrdemInvalida());
        // Read after the counter's lock, what it found is the chain as it stands.
        if (n.numero > 1 && !cadeia) {
            db::Recordset anterior = rs;
            anterior.MoveNext();
            if (anterior.Eof() || anterior.Long(QStringLiteral("Numero")) != n.numero - 1) {
                separadas_ = kSeparadas;
                return Via::Numerada;
            }
        }
        n.cadeia = rs;
        return Via::Feita;
    } catch (const std::exception& e) {
        return falhaMotor(e);
    }
}

// The counter's answer taken as the type's record takes it.
Resultado Numerador::toma(const PedidoNumero& p, const db::Recordset& rs, Numero& n)
{
    try {
        const ResultadoDe<qint32> numero = p.tipo.TomaNovoNumero(rs, p.data);
        if (!numero) return numero.resultado();
        n.numero = *numero;
        n.idContaCorrente = rs.Long(QStringLiteral("IdCCReservado"));
    } catch (const std::exception& e) {
        return falhaMotor(e);
    }
    return {};
}

// The number written on the header numbered apart. Where the dialect allows it the series'
// order check and the signature's chain ride on this update: one round trip less while the
// series is held. The statement's snapshot comes after the counter's lock, so it sees every
// document numbered before this one; this document still reads 0 in it, which neither half
// of the check can match. True: the order was checked.
ResultadoDe<bool> Numerador::numeroNoCabecalho(const PedidoNumero& p, Numero& n)
{
    Cls2004Numeracao& t = p.tipo;
    db::Connection& cn = p.cn;
    const QString txtNum = Cls2004Numeracao::FormatarNumero(n.numero, t.FormatoDoc()).left(50);
    // A type numbered per entity too: the entity's number with it, which its second chain signs.
    const bool porEntidade = t.NumeraEntidade();
    const QString sql = porEntidade ? QStringLiteral("UPDATE Documento SET NumDocumento = ?, TxtNumDocumento = ?, NumSeqEntidadeDoc = ? WHERE IdDocumento = ?")
                                    : QStringLiteral("UPDATE Documento SET NumDocumento = ?, TxtNumDocumento = ? WHERE IdDocumento = ?");
    QVariantList v{qlonglong(n.numero), db::valorTextoMax(txtNum, 50)};
    if (porEntidade) v << qlonglong(t.NumeroDaEntidade());
    v << qlonglong(p.documento);
    try {
        QString ordem;
        QVariantList pOrdem;
        if (cn.motor().EscritasNumaInstrucao() && t.OrdemNumeracao(n.numero, p.data, ordem, pOrdem)) {
            // This row as numbered, and the series' highest lower number (this row still reads 0
            // in the statement's snapshot, and is left out of it).
            const db::Recordset rs = cn.QueryFixa(
                db::juntas::numeroComOrdemECadeia(ordem, sql, colunasCadeia(cn.motor())),
                pOrdem + v + QVariantList{qlonglong(t.IdTipoDoc()), qlonglong(p.documento), qlonglong(n.numero)});
            if (!rs.ok()) throw db::DbError(-1, rs.error());
            if (rs.Eof() || rs.Long(QStringLiteral("Numero")) != n.numero) return Resultado::recusada(kSemCabecalho);
            if (rs.Long(QStringLiteral("Fora")) != 0) return Resultado::recusada(Cls2004Numeracao::OrdemInvalida());
            n.cadeia = rs;
            return true;
        }
        const long long mudados = cn.Execute(sql, v);
        if (mudados < 0) throw db::DbError(-1, cn.lastError());
        if (mudados != 1) return Resultado::recusada(kSemCabecalho);
        return false;
    } catch (const std::exception& e) {
        return falhaMotor(e);
    }
}

Resultado confereOrdem(Cls2004Numeracao& t, qint32 numero, const QDate& data)
{
    qint32 semDocumento = -1;
    try {
        return t.ValidarSequenciaNumeracao(numero, data, 0, semDocumento);
    } catch (const std::exception& e) {
        return falhaMotor(e);
    }
}

// ------------------------------------------------------------------ signing

Resultado assina(const PedidoAssinatura& p)
{
    Resultado r = p.contaCorrente ? p.editor.AssinarDocumentoCC(p.numero, p.documento, p.data)
                                  : p.editor.AssinarDocumentoFT(p.numero, p.documento, p.data, p.lidos);
    std::optional<CadeiaSerie::Emitido> emitido = p.editor.tomaEmitido();
    if (r && emitido && p.assinado)
        *p.assinado = {emitido->assinatura, emitido->doPosto.serie + u'/' + QString::number(emitido->doPosto.numero)};
    if (r && emitido) registaAoGravar(*p.editor.AdoCn(), std::move(*emitido), true, p.contaCorrente);
    return r;
}

// ------------------------------------------------------------------ after the commit

Resultado regista(db::Connection& cn, const CadeiaSerie::Emitido& e) { return CadeiaSerie::regista(cn, e); }

namespace {

// Signed documents whose commit went unanswered and could not be looked up then: looked up
// again on their connection before the next number is registered there (the register keeps a
// number only after the one before it). The connection is only compared, never reached
// through this list.
struct PorConfirmar {
    const db::Connection* cn = nullptr;
    int sessao = 0; // the server session that sent the commit
    CadeiaSerie::Emitido e;
    bool contaCorrente = false; // a receipt's row of CCorrente (its IdCC in e), not a Documento
};
QMutex g_porConfirmarM;
std::vector<PorConfirmar> g_porConfirmar;

} // namespace

// Each one found stored is registered, one found missing forgotten; one the lookup still
// cannot answer (the session that sent it alive, the query failed) kept.
void confirmaPendentes(db::Connection& cn)
{
    std::vector<PorConfirmar> meus;
    {
        const QMutexLocker l(&g_porConfirmarM);
        for (auto i = g_porConfirmar.begin(); i != g_porConfirmar.end();) {
            if (i->cn == &cn) {
                meus.push_back(std::move(*i));
                i = g_porConfirmar.erase(i);
            } else {
                ++i;
            }
        }
    }
    std::vector<PorConfirmar> ficam;
    for (PorConfirmar& p : meus) {
        try {
            if (p.sessao != 0 && !cn.Query(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {p.sessao}).Eof()) {
                ficam.push_back(std::move(p));
                continue;
            }
            const db::Recordset rs =
                p.contaCorrente
                    ? cn.Query(QStringLiteral("SELECT SAFT_Assinatura FROM CCorrente WHERE IdTipoDocCC = ? AND NumDocCC = ? AND IdDocumento = 0"),
                               {p.e.doPosto.tipo, p.e.doPosto.numero})
                    : cn.Query(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = ? AND Facturado = 1"),
                               {p.e.doPosto.tipo, p.e.doPosto.numero});
            if (!rs.Eof() && rs.Text(QStringLiteral("SAFT_Assinatura")).trimmed() == p.e.assinatura) {
                if (const Resultado r = fiscal::regista(cn, p.e); !r) qWarning().noquote() << r.paraRegisto();
            }
        } catch (const std::exception&) {
            ficam.push_back(std::move(p));
        }
    }
    if (ficam.empty()) return;
    const QMutexLocker l(&g_porConfirmarM);
    for (PorConfirmar& p : ficam) g_porConfirmar.push_back(std::move(p));
}

void registaAoGravar(db::Connection& cn, CadeiaSerie::Emitido e, bool procuraSeIncerto, bool contaCorrente)
{
    db::Connection* c = &cn;
    auto emitido = std::make_shared<const CadeiaSerie::Emitido>(std::move(e));
    // Run with false for a commit whose answer never came and was not found stored: a
    // number whose document is not known stored never reaches the register.
    const auto fim = [c, emitido](bool gravado) {
        if (!gravado) return;
        confirmaPendentes(*c);
        // Not written, the series is stopped here already: the next signature in it is refused
        // with that message. The log keeps it now.
        if (const Resultado r = fiscal::regista(*c, *emitido); !r) qWarning().noquote() << r.paraRegisto();
    };
    if (!procuraSeIncerto) {
        cn.aoFimUnidade(fim);
        return;
    }
    cn.aoFimUnidade(fim, [c, emitido, contaCorrente] {
        const QMutexLocker l(&g_porConfirmarM);
        g_porConfirmar.push_back({c, c->sessaoDoCommitDesconhecido(), *emitido, contaCorrente});
    });
}

// ------------------------------------------------------------------ the series' stops

Resultado serieAberta(db::Connection& cn, qint32 tipo) { return CadeiaSerie::SerieAberta(cn, tipo); }

qint32 ultimoEmitido(db::Connection& cn, qint32 tipo) { return CadeiaSerie::UltimoEmitido(cn, tipo); }

} // namespace fiscal
