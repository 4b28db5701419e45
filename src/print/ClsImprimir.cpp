#include "print/ClsImprimir.h"
#include "db/DocumentosAssinados.h"

#include "print/ControloImpressao.h"

#include <QFile>
#include "base/Brel2004Rotinas.h"
#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "print/ControloImpressao.h"
#include "print/DestinoPagina.h"
#include "print/RotinasImpressao.h"
#include "print/layouts/arDocCfg.h"
#include "print/layouts/arFax.h"
#include "print/layouts/cls2004ConfigMapa.h"
#include "print/report/SaidaRelatorio.h"
#include "platform/Resultado.h"
#include "platform/Val.h"
#include "posting/cls06Regra.h"
#include "users/cls2004UserFact.h"

#include <algorithm>
#include <memory>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

ClsImprimir& imprimir()
{
    static ClsImprimir i;
    return i;
}

void ClsImprimir::Iniciar()
{
    Ordem = QStringLiteral("NumDocumento");
    Filtro = QStringLiteral("IdDocumento > 0");
    Entidade = Clientes;
    ConstroiSQL();
}

void ClsImprimir::ConstroiSQL()
{
    QString tabela = Brel2004Rotinas::Tabelas().Documento;
    if (tabela.isEmpty()) tabela = QStringLiteral("Documento");
    sql_ = QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE TipoDestDocumento = ")
         + QString::number(Entidade);
    if (!Filtro.isEmpty()) sql_ += QStringLiteral(" AND (") + Filtro + u')';
    if (!Ordem.isEmpty()) sql_ += QStringLiteral(" ORDER BY ") + Ordem;
}

QString ClsImprimir::QualificaFiltro(const QString& texto, const QString& doc, const QString& tipo)
{
    QString t = texto.toUpper();
    t.replace(QStringLiteral("IDDOCUMENTO"), doc + QStringLiteral(".IDDocumento"));
    t = t.toUpper();
    t.replace(QStringLiteral("IDTIPODOC"), tipo + QStringLiteral(".IdTipoDoc"));
    t = t.toUpper();
    t.replace(QStringLiteral("CONTROLOUSER"), doc + QStringLiteral(".ControloUser"));
    return t;
}

QString ClsImprimir::TabelaEntidade() const
{
    const Brel2004Rotinas::NomesTabelas& t = Brel2004Rotinas::Tabelas();
    auto nome = [](const QString& n, const char* def) { return n.isEmpty() ? QString::fromLatin1(def) : n; };
    switch (EntidadeTipo) {
    case 0: return nome(t.Entidade, "Entidade");
    case 2: return nome(t.Fornecedor, "Fornecedor");
    case 4: return nome(t.OrdemProducao, "OrdemProducao");
    default: return nome(t.Cliente, "Cliente");
    }
}

QString ClsImprimir::LigaEntidade() const { return EntidadeTipo == 4 ? QStringLiteral("IdOrdem") : QStringLiteral("IdEntidade"); }

QString ClsImprimir::CodEntidade() const
{
    return EntidadeTipo == 4 ? QStringLiteral("CodOrdem AS CodEntidade") : QStringLiteral("CodEntidade");
}

using platform::Resultado;
using platform::ResultadoDe;

namespace {
// The joins a filter may test: the signature record (DS) and, for customers' documents, the customer (E).
QString juncoes(const ClsImprimir& j)
{
    QString s = QStringLiteral(" LEFT JOIN DocumentoSign AS DS ON D.IdDocumento = DS.IdDoc AND DS.Tipo = 0 ");
    if (j.EntidadeTipo == 1) s += QStringLiteral(" LEFT JOIN Cliente AS E ON D.IdEntidade = E.IdEntidade ");
    return s;
}
// The documents of the selection: the filter over the document and its type.
QString selecao(const ClsImprimir& j)
{
    QString s = QStringLiteral(" FROM Documento AS D INNER JOIN TipoDocumento AS T ON D.IdTipoDoc = T.IdTipoDoc ");
    s += juncoes(j);
    return s;
}
// The documents of the pages that print as their original: those not printed before and those
// whose original the run holds (its claims already stored their mark).
ResultadoDe<QStringList> originais(db::Connection& cn, const std::vector<qint32>& paginas, const QSet<qint32>& daCorrida = {})
{
    QStringList ids;
    for (qint32 d : paginas)
        if (d > 0 && !ids.contains(QString::number(d))) ids << QString::number(d);
    if (ids.isEmpty()) return QStringList();
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT IdDocumento FROM Documento WHERE PrintDoc = 0 AND IdDocumento IN (%1) ORDER BY IdDocumento")
                                            .arg(ids.join(u',')));
    if (!rs.ok()) return cn.ultimaFalha();
    QList<qint32> r;
    for (; !rs.Eof(); rs.MoveNext()) r << qint32(rs.Value(0).toLongLong());
    for (const QString& d : std::as_const(ids))
        if (daCorrida.contains(d.toInt()) && !r.contains(d.toInt())) r << d.toInt();
    std::sort(r.begin(), r.end());
    QStringList t;
    for (const qint32 d : std::as_const(r)) t << QString::number(d);
    return t;
}
} // namespace

void ClsImprimir::RemoveControlo()
{
    // Only this run's rows: another sale point may be printing the same documents.
    if (AdoCn) ControloImpressao::Remove(*AdoCn, 0, Execucao);
}

ResultadoDe<std::optional<QString>> ClsImprimir::destinoImpressora(qint16 modo) const
{
    if (modo == 0 || modo == 2 || modo == 3 || modo == 4) return std::optional<QString>();
    // No printer definition given: the map's printer, through the station's definition of that
    // name when it has one (as the caller's printer would be), else the queue of that name.
    return DestinoPagina::Directa(Destino, configMapa().NomeImpressora(), PastaDestino, bool(Impressora));
}

Resultado ClsImprimir::reservaOriginais(qint16 modo, bool regra)
{
    originais_.clear();
    // Only pages that reach a printer mark their documents, never for e-mail.
    if (email) return {};
    const ResultadoDe<std::optional<QString>> impressora = destinoImpressora(modo);
    if (!impressora) return impressora.resultado();
    // A file claims nothing and heads them as stored.
    if (!*impressora && (modo == 3 || modo == 4)) return {};
    const QString candidatos = ControloImpressao::PrimeirasVias(0, regra, TipoDocumento, PaginaInicial, PaginaFinal);
    // Shown: those it heads "Original" are claimed by the window's print, once it prints them.
    const ResultadoDe<QSet<qint32>> meus = *impressora ? Brel2004Rotinas::ReservaOriginais(*AdoCn, candidatos, {Execucao}, false)
                                                       : Brel2004Rotinas::OriginaisPrevistos(*AdoCn, candidatos, {Execucao}, false);
    if (!meus) return meus.resultado();
    originais_ = *meus;
    return {};
}

bool ClsImprimir::avanca(const QString& titulo, int valor, int maximo)
{
    if (cancelado_ || !Progresso) return !cancelado_;
    cancelado_ = !Progresso(titulo, valor, maximo);
    return !cancelado_;
}

namespace {
const QString kPreparar = QStringLiteral("PREPARAR IMPRESSÃO");
const QString kCancelada = QStringLiteral("Impressão cancelada.");
const QString kSemDocumentos = QStringLiteral("Não existem documentos no intervalo indicado.");
struct Cancelada : std::runtime_error {
    Cancelada() : std::runtime_error("cancelada") {}
};
// The pages the rows would make do not fit the control tables: the type's print settings.
struct Incorrecta : std::runtime_error {
    using std::runtime_error::runtime_error;
};
Resultado cancelada() { return Resultado::falha(platform::Falha::Cancelada, kCancelada); }
} // namespace

Resultado ClsImprimir::naoCorreu(const Resultado& falha) const { return cancelado_ ? cancelada() : falha; }

ResultadoDe<QStringList> ClsImprimir::PreparaImpressao(bool duasLinhas)
{
    cancelado_ = false;
    paginasPrevistas_ = 0;
    originais_.clear();
    // The progress window closes however the run ends.
    struct Fecha {
        ClsImprimir& j;
        ~Fecha()
        {
            if (j.FimProgresso) j.FimProgresso();
        }
    } fecha{*this};
    LinhaDupla = duasLinhas;
    if (!AdoCn || !AdoCn->IsOpen()) return ControloImpressao::FalhaEscrita(Resultado::falha(platform::Falha::Motor, QStringLiteral("Sem ligação à base de dados.")));
    const QString filtro = QualificaFiltro(Filtro, QStringLiteral("D"), QStringLiteral("D"));
    // Each run writes, reads and removes its own rows, under a key of its own.
    Execucao = ControloImpressao::NovaExecucao();
    try {
        const QString docs = QStringLiteral("SELECT D.IdDocumento") + selecao(*this) + QStringLiteral(" WHERE T.IdTipoDoc = ")
                           + QString::number(TipoDocumento) + QStringLiteral(" AND (") + filtro + u')';

        db::Recordset rs = AdoCn->Query(
            QStringLiteral("SELECT D.IdDocumento AS IdDoc, MAX(L.NumLinhaDoc) AS NumLin, "
                           "SUM(CASE WHEN L.IdAssLinhaDoc > 0 OR ((L.NumElemLinhaDoc * L.DimYLinhaDoc) > 0) THEN 1 ELSE 0 END) AS NlinExtras "
                           "FROM TipoDocumento AS T INNER JOIN Documento AS D ON T.IdTipoDoc = D.IdTipoDoc "
                           "INNER JOIN LinhaDocumento AS L ON D.IdDocumento = L.IdDocumento ")
            // The selection through its own joins, so that a document with several signature
            // records still counts each line once.
            + QStringLiteral(" WHERE D.IdDocumento IN (") + docs + QStringLiteral(") GROUP BY D.IdDocumento ORDER BY D.IdDocumento"));
        if (rs.Eof()) return Resultado::recusada(kSemDocumentos);
        int passo = 1;
        const int maximo = 5 + 2 * rs.RecordCount();
        if (!avanca(kPreparar, passo, maximo)) throw Cancelada();

        // One unit for the whole run.
        db::Transaccao t(*AdoCn);
        if (!t.ok()) return ControloImpressao::FalhaEscrita(AdoCn->ultimaFalha());
        ControloImpressao controlo(*AdoCn, 0, Execucao);
        // Rows of the same documents that belong to no run (an older program's) go first.
        controlo.ApagaSemExecucao(docs);
        for (; !rs.Eof(); rs.MoveNext()) {
            if (nLinhas < 1) throw Incorrecta("Número de linhas por página inválido (0).");
            const qint32 id = qint32(rs.Long(QStringLiteral("IdDoc")));
            const int numLin = int(rs.Long(QStringLiteral("NumLin")));
            const int extras = LinhaDupla ? int(rs.Long(QStringLiteral("NlinExtras"))) : 0;
            int s = ((numLin + extras) / nLinhas) * nLinhas;
            if (numLin + extras > s) s += nLinhas;
            // Every line of every document, over as many pages as they need, whatever the
            // lines per page: one a page is still every line.
            const int p = s / nLinhas;
            if (s > 32767 || p > 32767) throw Incorrecta("Documento demasiado longo para imprimir.");
            for (int via = 1; via <= nVias; ++via)
                for (int pag = 1; pag <= p; ++pag)
                    controlo.Via(id, via, pag, p);
            paginasPrevistas_ += p * std::max<int>(0, nVias);
            if (!avanca(kPreparar, ++passo, maximo)) throw Cancelada();
            QSet<int> marcadas;
            if (extras > 0) {
                db::Recordset m = AdoCn->Query(QStringLiteral("SELECT NumLinhaDoc FROM LinhaDocumento WHERE IdDocumento = ? AND IdAssLinhaDoc > 0"), {id});
                for (; !m.Eof(); m.MoveNext()) {
                    const int n = int(m.Long(QStringLiteral("NumLinhaDoc")));
                    if (n < 0 || n > s) throw Incorrecta("Número de linha fora dos limites da página.");
                    marcadas.insert(n);
                }
            }
            int pos = 0;
            for (int i = 1; i <= s - extras; ++i) {
                pos = extras == 0 ? i : pos + (marcadas.contains(i) ? 2 : 1);
                const int pagina = (pos - 1) / nLinhas + 1;
                controlo.Linha(id, i, pagina);
            }
            if (!avanca(kPreparar, ++passo, maximo)) throw Cancelada();
        }
        controlo.Grava();
        if (!t.Commit()) {
            const Resultado f = ControloImpressao::FalhaEscrita(AdoCn->ultimaFalha());
            RemoveControlo();
            return f;
        }
    } catch (const Cancelada&) {
        // The unit rolled back: no row of the run was kept.
        return cancelada();
    } catch (const Incorrecta& e) {
        RemoveControlo();
        return Resultado::falha(platform::Falha::Recusada, QStringLiteral("Configuração de Impressão Incorrecta."), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        // The engine's failure was told as the settings' before: it is the engine's.
        const Resultado f = ControloImpressao::FalhaEscrita(e);
        RemoveControlo();
        return f;
    }
    ConstroiSQL();
    ResultadoDe<QStringList> r = ImprimirRelatorio(Tipo);
    // The run's rows go whatever became of it.
    RemoveControlo();
    return r;
}

ResultadoDe<QStringList> ClsImprimir::ImprimirRelatorio(qint16 modo)
{
    cls2004ConfigMapa& mapa = configMapa();
    const ResultadoDe<bool> lido = mapa.LoadMapa(Modelo.toUpper(), AdoCn);
    if (!lido) return lido.resultado();
    if (!*lido) return Resultado::recusada(QStringLiteral("MODELO DE Documento NÃO REGISTADO"));
    SqlWHERE = QStringLiteral(" WHERE ControloVia.TipoDoc = 0 AND ControloVia.ExecucaoImp = ") + DV2004RotinasBase::SQLTexto(QString(Execucao))
             + QStringLiteral(" AND ") + QualificaFiltro(Filtro, QStringLiteral("BaseDoc"), QStringLiteral("BaseDoc")) + u' ';
    SQLOrder = QStringLiteral(" ORDER BY ") + QualificaFiltro(QStringLiteral("IdTipoDoc, IdDocumento"), QStringLiteral("BaseDoc"), QStringLiteral("BaseDoc"))
             + QStringLiteral(", ControloVia.NumViaDoc, ControloVia.NumPagDoc, ControloLinha.NumLinhaDoc ");
    if (!DeviceImpressao.trimmed().isEmpty()) mapa.setDeviceName(DeviceImpressao.trimmed());
    const QString codigo = Modelo.toUpper();
    if (mapa.TipoMapa == 0)
        if (std::optional<Impressao> fixo = ImprimirFixo(modo, codigo)) return std::move(*fixo);
    if (mapa.TipoMapa == 0 && codigo.startsWith(QStringLiteral("FAX"))) {
        if (Resultado r = reservaOriginais(modo, false); !r) return r;
        // The 4th character 0 names the layout without the company block.
        std::shared_ptr<arFaxBase> fax = codigo.mid(3, 1) == u"0" ? std::make_shared<arFaxLimpo>(*this, mapa) : std::make_shared<arFaxBase>(*this, mapa);
        if (Resultado r = fax->Prepara(); !r) return r;
        fax->relatorio().AoPaginar = [this](int pagina) { return avanca(QStringLiteral("IMPRESSÃO"), pagina, paginasPrevistas_); };
        if (Resultado r = fax->Run(); !r) return naoCorreu(r);
        // The FAX layouts mark the document only; no print date.
        return EnviaRelatorio(modo, std::shared_ptr<report::Relatorio>(fax, &fax->relatorio()), fax->Formatados(), fax->DocumentoPagina(), false, 0);
    }
    if (mapa.TipoMapa != 1) return Resultado::recusada(QStringLiteral("MODELO DE Documento NÃO REGISTADO") + QChar(13) + QStringLiteral("OU MAL CONFIGURADO"));
    if (Resultado r = reservaOriginais(modo, Controlo); !r) return r;
    auto layout = std::make_shared<arDocCfg>(*this, mapa);
    if (Resultado r = layout->Prepara(); !r) return r;
    // Pages laid out against the pages written; cancelling here sends and marks nothing.
    layout->relatorio().AoPaginar = [this](int pagina) { return avanca(QStringLiteral("IMPRESSÃO"), pagina, paginasPrevistas_); };
    if (Resultado r = layout->Run(); !r) return naoCorreu(r);
    return EnviaRelatorio(modo, std::shared_ptr<report::Relatorio>(layout, &layout->relatorio()), layout->Formatados(), layout->DocumentoPagina(), true,
                          layout->TipoUltimo());
}

ResultadoDe<QStringList> ClsImprimir::EnviaRelatorio(qint16 modo, std::shared_ptr<report::Relatorio> relatorio, const QSet<qint32>& formatados,
                                                    std::vector<qint32> paginas, bool comData, qint32 tipoRegras)
{
    cls2004ConfigMapa& mapa = configMapa();
    if (FimProgresso) FimProgresso(); // the output's own windows come next
    const QString codigo = Modelo.toUpper();
    report::Relatorio& rel = *relatorio;
    // A copy range outside the copies written, or no copies at all: nothing to send.
    if (formatados.isEmpty()) return Resultado::recusada(kSemDocumentos);

    const bool directa = modo != 0 && modo != 2 && modo != 3 && modo != 4;
    const ResultadoDe<std::optional<QString>> impressora = destinoImpressora(modo);
    if (!impressora) return impressora.resultado();
    const QString destino = impressora->value_or(Destino);
    // A direct print whose printer is the preview shows it.
    const bool previa = directa && !*impressora;
    if (modo == 0 || modo == 2 || previa) {
        if (!MostraRelatorio) return Resultado::recusada(QStringLiteral("A pré-visualização não está disponível neste posto."));
        // Printed from the window: the pages that reached the printer mark their documents
        // and run the rules, as a direct print does, on the connection of this run. The
        // window tells a mark not made; the rules' messages go on their pages' error label.
        // The window owns the layout and this handler with it. Their originals are claimed
        // at that print, since another may print them while the pages are shown.
        if (db::Connection* cn = AdoCn) {
            const auto marca = [this, cn, paginas, comData, tipoRegras, rel = relatorio.get()](int de, int ate) -> Resultado {
                std::vector<qint32> impressas(paginas.size(), 0);
                for (int n = std::max(de, 1); n <= ate && n <= int(paginas.size()); ++n) impressas[size_t(n - 1)] = paginas[size_t(n - 1)];
                return MarcaImpresso(*cn, impressas, comData, tipoRegras, rel).resultado();
            };
            Brel2004Rotinas::ImpressaoDaJanela(*relatorio, *cn, paginas, originais_, false, marca);
        }
        // Printed from the window, the pages go where a direct print of this document would.
        QString rota = Destino;
        if (rota.trimmed().isEmpty() && !Impressora) {
            const ResultadoDe<std::optional<QString>> def = DestinoPagina::DaDefinicao(mapa.NomeImpressora(), PastaDestino);
            if (!def) return def.resultado();
            rota = def->value_or(rota);
        }
        const DestinoPagina::Destino d = DestinoPagina::Le(rota, PastaDestino);
        if (!rota.trimmed().isEmpty() && d.tipo != DestinoPagina::Tipo::Previa) {
            relatorio->ImprimeNoDestino = [d](const report::Relatorio& r) {
                return DestinoPagina::Envia(r, d).resultado();
            };
        } else if (ImprimeOriginal) {
            // A ticket document can print where its tickets print, as its direct print would.
            // Its failure is told on screen by the ticket print itself: no text of its own here.
            relatorio->ImprimeTalao = [f = ImprimeOriginal](const report::Relatorio&) { return f() ? Resultado() : Resultado::falha(platform::Falha::Motor, {}); };
        }
        // The window keeps the layout with its laid-out pages.
        MostraRelatorio(std::move(relatorio), modo == 2);
        return QStringList();
    }
    if (modo == 3 || modo == 4) {
        // Through the PDF file writer; the job keeps the name it reports, written or not.
        const DestinoPagina::EscritaPdf r = DestinoPagina::Escreve(rel, Ficheiro, PastaDestino, codigo);
        Ficheiro = r.ficheiro;
        if (!r.resposta) return Resultado::recusada(r.mensagem);
        // A file is no print: the document is marked only when a page reaches a printer.
        return QStringList();
    }
    // The first prints told as the text driver tells them, so a program killed while the pages
    // go out leaves what the next start needs to know or ask whether they came out.
    const Brel2004Rotinas::DiarioTrabalhos& diario = Brel2004Rotinas::Diario();
    QStringList primeiras;
    if (diario.aEntregar) {
        const ResultadoDe<QStringList> o = originais(*AdoCn, paginas, originais_);
        if (!o) return o.resultado();
        primeiras = *o;
        if (!primeiras.isEmpty())
            if (const Resultado r = diario.aEntregar(primeiras); !r) return r;
    }
    Resultado enviado;
    if (Impressora) {
        enviado = Impressora(rel, mapa.DeviceName());
    } else if (!destino.trimmed().isEmpty()) {
        enviado = DestinoPagina::Envia(rel, DestinoPagina::Le(destino, PastaDestino)).resultado();
    } else {
        // Neither installed nor the default: the message names the queue the map asked for.
        const QString fila = mapa.DeviceName();
        enviado = report::SaidaRelatorio::ImprimeFila(rel, fila.isEmpty() ? mapa.NomeImpressora() : fila);
    }
    if (!enviado) {
        if (!primeiras.isEmpty() && diario.naoSaiu) diario.naoSaiu(primeiras);
        return Resultado::falha(platform::Falha::Motor, QStringLiteral("PREPARAR IMPRESSÃO\r") + enviado.texto(), enviado.textoMotor());
    }
    if (!primeiras.isEmpty() && diario.saiu) diario.saiu(primeiras);
    // The pages went out; a mark not made is the run's failure, told under its own words.
    ResultadoDe<QStringList> marcado = MarcaImpresso(*AdoCn, paginas, comData, tipoRegras, &rel);
    if (marcado && !primeiras.isEmpty() && diario.marcado) diario.marcado(primeiras);
    return marcado;
}

namespace {
// The print rules' messages on the error label of each page of their document: across the top
// of the page header, red on white, one message a line.
void etiquetaErro(report::Relatorio& rel, const std::vector<qint32>& paginas, const QHash<qint32, QStringList>& avisos)
{
    report::Estilo e;
    e.negrito = true;
    e.cor = Qt::red;
    e.fundo = Qt::white;
    e.quebra = true;
    for (int n = 0; n < int(paginas.size()) && n < rel.PageCount(); ++n) {
        const auto a = avisos.constFind(paginas[size_t(n)]);
        if (a == avisos.cend()) continue;
        const double altura = 240.0 * double(a->size());
        rel.AcrescentaTexto(n, QRectF(rel.LeftMargin, rel.TopMargin, rel.larguraImpressao(), altura), a->join(u'\n'), e);
    }
}
} // namespace

ResultadoDe<QStringList> ClsImprimir::MarcaImpresso(db::Connection& cn, const std::vector<qint32>& paginas, bool comData, qint32 tipoRegras,
                                                   report::Relatorio* rel)
{
    if (std::none_of(paginas.begin(), paginas.end(), [](qint32 d) { return d > 0; })) return QStringList();
    const auto falha = [](const Resultado& f) { return db::falhaDe(f, QStringLiteral("Não foi possível marcar o documento como impresso: ")); };
    cls06Regra regras;
    regras.setAdoCn(&cn);
    bool comRegras = false;
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString utilizador = users::userFact().CODIGO;
    // A rule that asks (Continua?) is asked outside the unit and the marking runs again with
    // the answer kept; the rules cannot ask more questions than they have.
    for (int volta = 0; volta < 1000; ++volta) {
        QHash<qint32, QStringList> avisos;
        db::Transaccao t(cn);
        if (!t.ok()) return falha(cn.ultimaFalha());
        // The type's print rules: a type without a rule place runs none; a place that
        // cannot be read marks nothing, as its rules would not have run.
        if (volta == 0 && tipoRegras > 0) {
            db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT RegraTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipoRegras});
            if (!rs.ok()) return falha(cn.ultimaFalha());
            const int local = rs.Eof() ? 0 : int(platform::Val(rs.Text(0)));
            if (local > 0) {
                const ResultadoDe<bool> c = regras.LoadRegrasLivres(local);
                if (!c) return falha(c.resultado());
                comRegras = *c;
            }
        }
        bool pergunta = false;
        for (qint32 id : paginas) {
            if (id < 1) continue;
            const long long n = comData ? cn.Execute(QStringLiteral("UPDATE Documento SET %1, DataPrintDoc = ? WHERE IdDocumento = ?").arg(db::marcaImpresso()), {hoje, id})
                                        : cn.Execute(QStringLiteral("UPDATE Documento SET %1 WHERE IdDocumento = ?").arg(db::marcaImpresso()), {id});
            if (n < 0) return falha(cn.ultimaFalha());
            // A page whose document is gone marks nothing: it is no print of a stored document.
            if (n != 1) return falha(Resultado::recusada(QStringLiteral("Documento não existente.")));
            if (!comRegras) continue;
            // Rules that fail keep the mark (the page is printed) and undo only their own work.
            db::Transaccao parte(cn, db::Transaccao::Partial);
            if (!parte.ok()) return falha(cn.ultimaFalha());
            regras.PrepararValidacao();
            const ResultadoDe<bool> passou = regras.ValidarRegras(6, id, QString(), utilizador);
            if (!passou) return falha(passou.resultado());
            if (*passou) {
                if (!parte.Commit()) return falha(cn.ultimaFalha());
                continue;
            }
            if (regras.PerguntaPendente()) {
                pergunta = true;
                break;
            }
            // Once a document, however many of its pages ran the rules.
            if (regras.NumeroMsg() > 0 && !avisos.contains(id))
                for (int m = 1; m <= regras.NumeroMsg(); ++m) avisos[id] << regras.MsgErro(m);
        }
        if (pergunta) {
            t.Rollback();
            regras.Perguntar();
            continue;
        }
        if (!t.Commit()) return falha(cn.ultimaFalha());
        QStringList todos;
        QSet<qint32> vistos;
        for (qint32 id : paginas)
            if (avisos.contains(id) && !vistos.contains(id)) {
                vistos.insert(id);
                todos << avisos[id];
            }
        if (rel && !avisos.isEmpty()) etiquetaErro(*rel, paginas, avisos);
        return todos;
    }
    return falha(Resultado::recusada(QStringLiteral("as regras de impressão não deixaram de perguntar.")));
}

ClsImprimir::AssinaPdfFn& ClsImprimir::AssinadorPdf()
{
    static AssinaPdfFn f;
    return f;
}

impressao::Relato ClsImprimir::AssinaFicheiro(QString& ficheiro, int tab, long docId, const QString& titulo)
{
    auto recusa = [&titulo](const QString& texto) {
        return impressao::Relato{Resultado::recusada(texto), {impressao::Aviso::informacao(texto, titulo)}};
    };
    if (!AssinadorPdf())
        return recusa(QStringLiteral("A assinatura digital de PDF não está configurada neste posto: o documento segue sem assinatura."));
    const std::variant<QString, impressao::Aviso> r = AssinadorPdf()(ficheiro, tab, docId);
    if (const auto* aviso = std::get_if<impressao::Aviso>(&r)) return {Resultado::recusada(aviso->texto), {*aviso}};
    const QString& assinado = std::get<QString>(r);
    // A signer that ran but wrote nothing would have the e-mail carry a file that is not there.
    if (assinado.isEmpty() || !QFile::exists(assinado))
        return recusa(QStringLiteral("O documento não foi assinado (o ficheiro %1 não foi criado): segue sem assinatura.").arg(assinado));
    ficheiro = assinado;
    return {};
}
