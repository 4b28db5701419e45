#include "fiscal/NovaSerie.h"

#include "base/CopiaSeguranca.h"
#include "db/Connection.h"
#include "db/EscritasTipo.h"
#include "db/DireitosOperadores.h"
#include "db/Recordset.h"
#include "db/TiposSaft.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/PortaFiscal.h"
#include "platform/Relogio.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace documents {

namespace {
// The series' state at the tax authority of a series in use (as the demo's series have it).
constexpr int kSerieActiva = 1;
using db::kCodigoATMaximo;
using db::kCodigoATMinimo;
} // namespace

QString SerieVenda::texto() const
{
    return QStringLiteral("%1 %2 - %3").arg(codigo, serie, descricao)
           + (retida   ? QStringLiteral(" (retida no n.º %1)").arg(ultimo)
              : parada ? QStringLiteral(" (fechada no n.º %1)").arg(ultimo)
                       : QStringLiteral(" (aberta, n.º %1)").arg(ultimo));
}

QString SerieVenda::textoComOrigem() const
{
    return retida && !origem.isEmpty() ? QStringLiteral("%1 %2 - %3 (retida no n.º %4 %5)").arg(codigo, serie, descricao).arg(ultimo).arg(origem) : texto();
}

static bool SerieFechadaNaBase(db::Connection& cn, qint32 idTipoDoc)
{
    const QVariant estado = cn.Scalar(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {idTipoDoc});
    return estado.toInt() == CopiaSeguranca::kEstadoSerieFechada;
}

// The hold's finding: the highest number the sale point printed in it (at least 1); 0 when not held.
static qint64 SerieRetidaNaBase(db::Connection& cn, qint32 idTipoDoc)
{
    const QVariant v = cn.Scalar(QStringLiteral("SELECT MAX(UltimoRetida) FROM SerieRetida WHERE IdTipoDoc = ?"), {idTipoDoc});
    return v.isNull() || !v.isValid() ? 0 : std::max<qint64>(v.toLongLong(), 1);
}

bool SerieParada(db::Connection& cn, qint32 idTipoDoc)
{
    // A series stopped on this sale point (its own record of numbers ahead of the database, or
    // a forged document in it) counts as closed here too.
    return SerieFechadaNaBase(cn, idTipoDoc) || SerieRetidaNaBase(cn, idTipoDoc) > 0 || !fiscal::serieAberta(cn, idTipoDoc);
}

platform::ResultadoDe<QList<SerieVenda>> SeriesVenda(db::Connection& cn)
{
    QList<SerieVenda> r;
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc, SerieTipoDoc, DesTipoDoc, NumUltDoc, StSerieTipoDoc "
                                                       "FROM TipoDocumento WHERE DestTipoDoc = 1 AND TipoDoc = 0 ORDER BY CodTipoDoc, SerieTipoDoc, IdTipoDoc"));
    if (!rs.ok()) return platform::Resultado::falha(platform::Falha::Motor, rs.error());
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 id = qint32(rs.Value(0).toLongLong());
        r.push_back({id, rs.Text(1).trimmed(), rs.Text(2).trimmed(), rs.Text(3).trimmed(), rs.Value(4).toLongLong(),
                     rs.Value(5).toInt() == CopiaSeguranca::kEstadoSerieFechada});
    }
    for (SerieVenda& s : r) {
        // Held: listed at the number its finding named, where a new series would close it.
        if (!s.parada)
            if (const qint64 retida = SerieRetidaNaBase(cn, s.id); retida > 0) {
                s.retida = true, s.ultimo = std::max(s.ultimo, retida);
                s.origem = Cls2004Numeracao::OrigemRetencao(cn, s.id);
            }
        if (!s.parada) s.parada = s.retida || !fiscal::serieAberta(cn, s.id);
    }
    return r;
}

namespace {

// The new series' row from another of the same document: from a closed one (which it replaces
// everywhere) or, for a further sale point's own, from an open one that goes on beside it.
platform::ResultadoDe<qint32> criaSerie(db::Connection& cn, qint32 idFechada, const QString& serieDada, const QString& codigoDado, bool deFechada,
                                        const QString& supervisor)
{
    const QString serie = serieDada.trimmed().toUpper(), codigo = codigoDado.trimmed().toUpper();
    const auto recusa = [](const QString& m) { return platform::Resultado::recusada(m); };
    const auto falhou = [](const QString& m) { return platform::Resultado::falha(platform::Falha::Motor, m); };
    if (serie.isEmpty()) return recusa(QStringLiteral("Escreva a série nova."));
    // Letters and digits only, as the numbering takes a series.
    static const QRegularExpression letrasAlgarismos(QStringLiteral("^[A-Z0-9]+$"));
    if (serie.size() > 20 || !letrasAlgarismos.match(serie).hasMatch())
        return recusa(QStringLiteral("A série %1 tem caracteres que uma série não pode ter (só letras e algarismos).").arg(serieDada.trimmed()));
    if (codigo.isEmpty()) return recusa(QStringLiteral("Escreva o código de validação que a AT deu à série nova."));
    if (codigo.size() > kCodigoATMaximo || !letrasAlgarismos.match(codigo).hasMatch())
        return recusa(QStringLiteral("O código de validação da AT só tem letras e algarismos: %1 não serve.").arg(codigoDado.trimmed()));
    // The AT gives each series a code of at least 8 letters and digits; a shorter one is
    // mistyped, and every ATCUD printed with it would be refused.
    if (codigo.size() < kCodigoATMinimo)
        return recusa(QStringLiteral("O código de validação da AT tem pelo menos %1 letras e algarismos: %2 não serve.")
                          .arg(kCodigoATMinimo)
                          .arg(codigoDado.trimmed()));

    // The supervisor's word for the code is judged before the unit: its failure is committed
    // outside it, whatever the unit does.
    if (!supervisor.trimmed().isEmpty())
        if (const platform::Resultado j = EntradaUtilizador::JulgaAntes(cn, supervisor); !j) return j;
    db::Transaccao t(cn);
    if (!t.ok()) return falhou(cn.lastError());
    // Locked to the end: two supervisors going on from the same closed series one after the
    // other, the second sees the first's series and code.
    try {
        db::reservaTipo(cn, idFechada);
    } catch (const db::DbError& e) {
        return falhou(e.description());
    }
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM TipoDocumento WHERE IdTipoDoc = ?"), {idFechada});
    if (!rs.ok()) return falhou(rs.error());
    if (rs.Eof()) return recusa(QStringLiteral("O tipo de documento %1 não existe.").arg(idFechada));
    const QString cod = rs.Text(QStringLiteral("CodTipoDoc")).trimmed();
    const QString antiga = QStringLiteral("%1 %2").arg(cod, rs.Text(QStringLiteral("SerieTipoDoc")).trimmed());
    if (deFechada && !SerieParada(cn, idFechada))
        return recusa(QStringLiteral("A série %1 não está fechada: continua a numerar, não precisa de uma série nova.").arg(antiga));
    const QVariant existe = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE CodTipoDoc = ? AND UPPER(SerieTipoDoc) = ?"), {cod, serie});
    if (!existe.isValid()) return falhou(cn.lastError());
    if (existe.toInt() > 0) return recusa(QStringLiteral("A série %1 %2 já existe: escolha outra.").arg(cod, serie));
    // A series is one type's, whatever its state (the server holds the same): a type of another code with
    // the same SAF-T code and series would print its numbers again.
    const QString nomeX = db::sqlNomeSerie(QStringLiteral("X.SAFTTipoDoc"), QStringLiteral("X.SerieTipoDoc"));
    // The new series' name from the model's SAF-T type (the series bound twice: its name's expression names it so).
    db::Recordset mesma = cn.OpenRecordset(QStringLiteral("SELECT X.CodTipoDoc, X.IdTipoDoc, X.StSerieTipoDoc, %1 FROM TipoDocumento AS X, TipoDocumento AS M "
                                                          "WHERE M.IdTipoDoc = ? AND %1 = %2 ORDER BY X.IdTipoDoc")
                                               .arg(nomeX, db::sqlNomeSerie(QStringLiteral("M.SAFTTipoDoc"), QStringLiteral("?"))),
                                           {idFechada, serie, serie});
    if (!mesma.ok()) return falhou(mesma.error());
    if (!mesma.Eof())
        return recusa(QStringLiteral("A série %1 já é a do tipo de documento %2 (n.º %3, %4): uma série tem um só tipo de documento, e um segundo "
                                     "imprimiria de novo os números dela. Para outra série do documento, escolha outra série no ecrã das séries do "
                                     "programa (Configurar Empresa, separador Séries).")
                          .arg(mesma.Text(3).trimmed(), mesma.Text(0).trimmed(), mesma.Text(1).trimmed(),
                               mesma.Value(2).toInt() == CopiaSeguranca::kEstadoSerieFechada ? QStringLiteral("fechada") : QStringLiteral("aberta")));
    // A code is one series' own: the ATCUD is the code and the number, so a second series with
    // the code prints again the ATCUDs of the first (the closed series' own code included).
    db::Recordset comCodigo = cn.OpenRecordset(QStringLiteral("SELECT CodTipoDoc, SerieTipoDoc FROM TipoDocumento WHERE UPPER(TRIM(ATSerieTipoDoc)) = ? "
                                                              "ORDER BY IdTipoDoc"),
                                               {codigo});
    if (!comCodigo.ok()) return falhou(comCodigo.error());
    if (!comCodigo.Eof())
        return recusa(QStringLiteral("O código de validação %1 já é o da série %2 %3: cada série tem o seu, dado pela AT quando a série lá é comunicada.")
                          .arg(codigo, comCodigo.Text(0).trimmed(), comCodigo.Text(1).trimmed()));
    // A series a restore took away with its type is still the company's: its numbers were printed.
    if (cn.TableExists(QStringLiteral("HistoricoRestauros"))) {
        const QVariant usada = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM HistoricoRestauros WHERE TRIM(CodTipoDoc) = ? AND UPPER(TRIM(SerieTipoDoc)) = ?"),
                                         {cod, serie});
        if (!usada.isValid()) return falhou(cn.lastError());
        if (usada.toInt() > 0) return recusa(QStringLiteral("A série %1 %2 já foi usada (um restauro fechou-a): escolha outra.").arg(cod, serie));
    }

    // The closed type's settings, the series' own columns made new.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList colunas, marcas;
    QVariantList valores;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const QString c = rs.FieldName(i);
        if (c.compare(QStringLiteral("IdTipoDoc"), Qt::CaseInsensitive) == 0) continue;
        QVariant v = rs.Value(i);
        const QString k = c.toLower();
        if (k == u"serietipodoc") v = serie;
        // Given by the series' one writer once the row is in.
        else if (k == u"atserietipodoc") v = QString();
        else if (k == u"numultdoc" || k == u"numseqprocdoc" || k == u"iniserietipodoc") v = 0;
        else if (k == u"stserietipodoc") v = kSerieActiva;
        else if (k == u"chavetipodoc") v = QString();
        else if (k == u"dtserietipodoc" || k == u"dtstserietipodoc") v = hoje;
        colunas << c;
        marcas << QStringLiteral("?");
        valores << v;
    }
    if (cn.Execute(QStringLiteral("INSERT INTO TipoDocumento (%1) VALUES (%2)").arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                   valores)
        != 1)
        return falhou(cn.lastError());
    const qint32 id = qint32(cn.LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc")));
    if (id <= 0) return falhou(cn.lastError());
    const int tipoSaft = rs.Value(QStringLiteral("SAFTTipoDoc")).toInt();
    const QString selo = Cls2004Numeracao::GerarChaveSerie(serie, tipoSaft, codigo, kSerieActiva, id);
    if (const platform::Resultado r = GravaCodigoSerie(cn, id, codigo, supervisor, selo); !r) return r;
    // Stopped on this sale point only, the old series is closed for every sale point now: the
    // new one replaces it (the database refuses reopening it).
    // Its counter goes to the highest number this sale point printed in it.
    if (deFechada && !SerieFechadaNaBase(cn, idFechada))
        if (const platform::Resultado r = FechaSerie(cn, idFechada, std::max<qlonglong>(rs.Value(QStringLiteral("NumUltDoc")).toLongLong(),
                                                                                          fiscal::ultimoEmitido(cn, idFechada)),
                                                     supervisor);
            !r)
            return r;
    if ((cn.engine() != db::Engine::PostgreSQL && cn.Execute(QStringLiteral("UPDATE TipoDocumento SET ChaveTipoDoc = ? WHERE IdTipoDoc = ?"), {selo, id}) != 1)
        || cn.Execute(QStringLiteral("INSERT INTO UserDoc (IdTipoDoc, CodUser, RWDoc, RODoc) SELECT ?, CodUser, RWDoc, RODoc FROM UserDoc WHERE IdTipoDoc = ?"),
                      {id, idFechada})
               < 0
        || cn.Execute(QStringLiteral("INSERT INTO TipoDocAnexo (IdTipoDoc, TextoA, TextoB, TextoC, TextoD, TextoE, TextoF) "
                                     "SELECT ?, TextoA, TextoB, TextoC, TextoD, TextoE, TextoF FROM TipoDocAnexo WHERE IdTipoDoc = ?"),
                      {id, idFechada})
               < 0)
        return falhou(cn.lastError());
    if (!t.Commit()) return falhou(cn.lastError());
    return id;
}

} // namespace

namespace {
// SQLite has no logins: whoever holds the file is its owner (the command line, quem empty); a
// screen's operator acts only as the supervisor who logged in here with his password. acto:
// "o código ... só é escrito".
platform::Resultado supervisorNaSessao(const QString& quem, const QString& acto)
{
    if (quem.isEmpty()) return {};
    const users::cls2004UserFact& sessao = users::userFact();
    if (sessao.CODIGO.trimmed().toUpper() != quem)
        return platform::Resultado::recusada(
            QStringLiteral("O supervisor %1 não entrou neste posto: %2 por um supervisor (entre de novo com a sua senha) ou pelo dono da base de dados.").arg(quem, acto));
    if (!sessao.Supervisor)
        return platform::Resultado::recusada(
            QStringLiteral("O operador %1 não é supervisor: %2 por um supervisor ou pelo dono da base de dados.").arg(quem, acto));
    return {};
}

// The owner's series function asked on PostgreSQL, the server judging who acts: its owner, or
// the supervisor quem by his answer to its challenge (the leave the unit took already, or a
// new one). Its arguments: antes, the actor, his answer, the sale point, depois. '' done.
platform::Resultado peloServidor(db::Connection& cn, const QString& funcao, const QVariantList& antes, const QString& quem, const QVariantList& depois = {})
{
    QVariant prova;
    if (!quem.isEmpty()) {
        const platform::ResultadoDe<QString> p = EntradaUtilizador::ProvaDoOperador(cn, quem);
        if (!p) return p.resultado();
        prova = *p;
    }
    const QVariantList v = antes + QVariantList{quem.isEmpty() ? QVariant() : QVariant(quem), prova, EntradaUtilizador::PostoActual()} + depois;
    QStringList marcas;
    for (qsizetype i = 0; i < v.size(); ++i) marcas << QStringLiteral("?");
    const QVariant r = cn.Scalar(QStringLiteral("SELECT %1(%2)").arg(funcao, marcas.join(QStringLiteral(", "))), v);
    if (!r.isValid()) return cn.ultimaFalha();
    return r.toString().isEmpty() ? platform::Resultado{} : platform::Resultado::recusada(r.toString());
}
} // namespace

platform::Resultado FechaSerie(db::Connection& cn, qint32 idTipoDoc, qint64 ultimo, const QString& supervisor)
{
    if (cn.engine() == db::Engine::PostgreSQL) return peloServidor(cn, QStringLiteral("kv_serie_fecha"), {idTipoDoc, ultimo}, supervisor.trimmed().toUpper());
    db::Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    // Closed at the highest number printed in it, a hold's finding included; the hold goes with it.
    const QVariant retido = cn.Scalar(QStringLiteral("SELECT COALESCE(MAX(UltimoRetida), 0) FROM SerieRetida WHERE IdTipoDoc = ?"), {idTipoDoc});
    if (!retido.isValid()) return cn.ultimaFalha();
    const qint64 ate = std::max(ultimo, retido.toLongLong());
    if (cn.Execute(QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = %1, NumUltDoc = CASE WHEN COALESCE(NumUltDoc, 0) < ? THEN ? ELSE NumUltDoc END "
                                  "WHERE IdTipoDoc = ? AND COALESCE(StSerieTipoDoc, 0) <> %1")
                       .arg(CopiaSeguranca::kEstadoSerieFechada),
                   {ate, ate, idTipoDoc})
            < 0
        || cn.Execute(QStringLiteral("DELETE FROM SerieRetida WHERE IdTipoDoc = ?"), {idTipoDoc}) < 0)
        return cn.ultimaFalha();
    return t.Commit() ? platform::Resultado{} : cn.ultimaFalha();
}

platform::Resultado RetemSerie(db::Connection& cn, qint32 idTipoDoc, qint64 ultimo)
{
    if (cn.engine() == db::Engine::PostgreSQL) return peloServidor(cn, QStringLiteral("kv_serie_fecha"), {idTipoDoc, ultimo}, QString());
    // The first finding stands; a closed series stays as it is.
    const QVariant contador = cn.Scalar(QStringLiteral("SELECT COALESCE(NumUltDoc, 0) FROM TipoDocumento WHERE IdTipoDoc = ?"), {idTipoDoc});
    if (!contador.isValid()) return cn.ultimaFalha();
    QDate dia;
    QTime hora;
    platform::AgoraLocal(dia, hora);
    if (cn.Execute(QStringLiteral("INSERT INTO SerieRetida (IdTipoDoc, PostoRetida, UltimoRetida, ContadorRetida, DataRetida, LoginRetida, SessaoRetida) "
                                  "SELECT IdTipoDoc, ?, ?, COALESCE(NumUltDoc, 0), ?, '', ? FROM TipoDocumento WHERE IdTipoDoc = ? AND COALESCE(StSerieTipoDoc, 0) <> %1 "
                                  "AND NOT EXISTS (SELECT 1 FROM SerieRetida WHERE IdTipoDoc = ?)")
                       .arg(CopiaSeguranca::kEstadoSerieFechada),
                   {EntradaUtilizador::PostoActual().left(250), std::max(ultimo, contador.toLongLong()),
                    platform::DataIso(dia) + hora.toString(QStringLiteral(" HH:mm:ss")),
                    QStringLiteral("processo %1").arg(QCoreApplication::applicationPid()), idTipoDoc, idTipoDoc})
        < 0)
        return cn.ultimaFalha();
    return {};
}

namespace {

platform::Resultado libertaRetencao(db::Connection& cn, qint32 idTipoDoc, const QString& quem)
{
    if (cn.engine() == db::Engine::PostgreSQL) return peloServidor(cn, QStringLiteral("kv_serie_liberta"), {idTipoDoc}, quem);
    if (const platform::Resultado r = supervisorNaSessao(quem, QStringLiteral("a retenção de uma série só é levantada")); !r) return r;
    db::Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    db::Recordset s = cn.OpenRecordset(QStringLiteral("SELECT CodTipoDoc, SerieTipoDoc, StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {idTipoDoc});
    if (!s.ok()) return cn.ultimaFalha();
    if (s.Eof()) return platform::Resultado::recusada(QStringLiteral("O tipo de documento %1 não existe.").arg(idTipoDoc));
    const QString nome = (s.Text(0).trimmed() + u' ' + s.Text(1).trimmed()).trimmed();
    if (s.Value(2).toInt() == CopiaSeguranca::kEstadoSerieFechada)
        return platform::Resultado::recusada(QStringLiteral("A série %1 está fechada: não pode ser reaberta.").arg(nome));
    const long long n = cn.Execute(QStringLiteral("DELETE FROM SerieRetida WHERE IdTipoDoc = ?"), {idTipoDoc});
    if (n < 0) return cn.ultimaFalha();
    if (n == 0) return platform::Resultado::recusada(QStringLiteral("A série %1 não está retida.").arg(nome));
    return t.Commit() ? platform::Resultado{} : cn.ultimaFalha();
}

} // namespace

platform::ResultadoDe<QString> LevantaRetencao(db::Connection& cn, qint32 idTipoDoc, const QString& supervisor)
{
    // The hold's finding, read before it goes: numbers above the counter were printed, so the
    // sale point that printed them stays stopped in it and the company's register holds it
    // again at each sale point's start or sale.
    QString nome, login;
    qint64 contador = 0, ultimo = 0;
    {
        const db::Recordset h = cn.OpenRecordset(QStringLiteral("SELECT t.CodTipoDoc, t.SerieTipoDoc, COALESCE(t.NumUltDoc, 0), r.UltimoRetida, r.LoginRetida "
                                                                "FROM SerieRetida r JOIN TipoDocumento t ON t.IdTipoDoc = r.IdTipoDoc WHERE r.IdTipoDoc = ?"),
                                                 {idTipoDoc});
        if (!h.ok()) return cn.ultimaFalha();
        if (!h.Eof()) {
            nome = (h.Text(0).trimmed() + u' ' + h.Text(1).trimmed()).trimmed();
            contador = h.Value(2).toLongLong();
            ultimo = h.Value(3).toLongLong();
            login = h.Text(4).trimmed();
        }
    }
    if (const platform::Resultado r = libertaRetencao(cn, idTipoDoc, supervisor.trimmed().toUpper()); !r) return r;
    // PostgreSQL: a supervisor's lift bars the login whose word held it (the server decides; the
    // owner's own lift bars no one).
    const bool vedado = cn.engine() == db::Engine::PostgreSQL && !login.isEmpty()
                        && cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM RetencaoVedada WHERE LoginVedado = ?"), {login}).toInt() > 0;
    const QString veda = vedado ? QStringLiteral(" O login %1 do servidor, cuja palavra a reteve, não volta a reter séries sozinho até o dono da base "
                                                 "de dados o permitir.")
                                      .arg(login)
                                : QString();
    if (ultimo > contador)
        return QStringLiteral("Retenção da série %1 levantada, mas a base de dados continua sem os números dela até ao n.º %2 (vai no n.º %3): "
                              "o posto que os imprimiu continua parado nela, e cada posto que os encontre no registo dos números emitidos "
                              "da empresa volta a retê-la para todos ao arrancar ou ao vender nela. Para vender com este documento sem repetir "
                              "números, crie a série nova que a substitui.")
                   .arg(nome)
                   .arg(ultimo)
                   .arg(contador)
               + veda;
    return QStringLiteral("Retenção da série %1 levantada: os postos voltam a vender nela, a partir do n.º %2.").arg(nome).arg(contador + 1) + veda;
}

platform::Resultado GravaCodigoSerie(db::Connection& cn, qint32 idTipoDoc, const QString& codigoDado, const QString& supervisor, const QString& selo)
{
    const QString codigo = codigoDado.trimmed().toUpper(), quem = supervisor.trimmed().toUpper();
    if (cn.engine() == db::Engine::PostgreSQL) {
        // The seal goes with the code: made here over the series as it stands when not given.
        QString s = selo;
        if (s.isEmpty()) {
            db::Recordset r = cn.OpenRecordset(QStringLiteral("SELECT SerieTipoDoc, SAFTTipoDoc, StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {idTipoDoc});
            if (!r.ok()) return cn.ultimaFalha();
            if (!r.Eof())
                s = Cls2004Numeracao::GerarChaveSerie(r.Text(0).trimmed(), r.Value(1).toInt(), codigo, r.Value(2).toInt(), idTipoDoc);
        }
        return peloServidor(cn, QStringLiteral("kv_serie_codigo"), {idTipoDoc, codigo}, quem, {s.isEmpty() ? QVariant() : QVariant(s)});
    }
    // User SQL may not write the column (the connection's guard).
    if (const platform::Resultado r = supervisorNaSessao(quem, QStringLiteral("o código de validação da AT de uma série só é escrito")); !r) return r;
    static const QRegularExpression forma(QStringLiteral("^[A-Z0-9]{%1,%2}$").arg(kCodigoATMinimo).arg(kCodigoATMaximo));
    if (!forma.match(codigo).hasMatch())
        return platform::Resultado::recusada(QStringLiteral("O código de validação da AT tem de %1 a %2 letras e algarismos: %3 não serve.")
                                                 .arg(kCodigoATMinimo)
                                                 .arg(kCodigoATMaximo)
                                                 .arg(codigoDado.trimmed()));
    db::Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    db::Recordset s = cn.OpenRecordset(QStringLiteral("SELECT CodTipoDoc, SerieTipoDoc, NumUltDoc, ATSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {idTipoDoc});
    if (!s.ok()) return cn.ultimaFalha();
    if (s.Eof()) return platform::Resultado::recusada(QStringLiteral("O tipo de documento %1 não existe.").arg(idTipoDoc));
    db::Recordset o = cn.OpenRecordset(QStringLiteral("SELECT CodTipoDoc, SerieTipoDoc FROM TipoDocumento WHERE UPPER(TRIM(ATSerieTipoDoc)) = ? AND IdTipoDoc <> ? "
                                                      "ORDER BY IdTipoDoc"),
                                       {codigo, idTipoDoc});
    if (!o.ok()) return cn.ultimaFalha();
    if (!o.Eof())
        return platform::Resultado::recusada(QStringLiteral("O código de validação %1 já é o da série %2 %3: cada série tem o seu, dado pela AT quando a série lá é comunicada.")
                                                 .arg(codigo, o.Text(0).trimmed(), o.Text(1).trimmed()));
    const QString antes = s.Text(3).trimmed().toUpper();
    // A series that numbered keeps its code: by its counter, or by a document of it (a counter put back).
    if (!antes.isEmpty() && antes != codigo) {
        bool numerou = s.Value(2).toLongLong() > 0;
        if (!numerou) {
            const QVariant d = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = ?"), {idTipoDoc});
            if (!d.isValid()) return cn.ultimaFalha();
            numerou = d.toLongLong() > 0;
        }
        if (numerou)
            return platform::Resultado::recusada(QStringLiteral("A série %1 %2 já numerou documentos com o código de validação %3: o código não se muda.")
                                                     .arg(s.Text(0).trimmed(), s.Text(1).trimmed(), antes));
    }
    if (cn.Execute(QStringLiteral("UPDATE TipoDocumento SET ATSerieTipoDoc = ? WHERE IdTipoDoc = ?"), {codigo, idTipoDoc}) != 1) return cn.ultimaFalha();
    return t.Commit() ? platform::Resultado{} : cn.ultimaFalha();
}

platform::ResultadoDe<qint32> NovaSerie(db::Connection& cn, qint32 idFechada, const QString& serie, const QString& codigoAT, const QString& supervisor)
{
    return criaSerie(cn, idFechada, serie, codigoAT, true, supervisor);
}

platform::ResultadoDe<qint32> SerieDoPosto(db::Connection& cn, qint32 idModelo, const QString& serie, const QString& codigoAT, const QString& supervisor)
{
    return criaSerie(cn, idModelo, serie, codigoAT, false, supervisor);
}

} // namespace documents
