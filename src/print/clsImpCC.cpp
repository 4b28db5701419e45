/*
 * Prints current-account documents through the report engine, from database rows to a preview, a
 * PDF or a printer. ImprimirDocumentoCC drives a run: it copies the type's settings into the job's
 * fields, loads the print map, then takes one of three routes: an entry note, a signed PDF already
 * on disk, or control rows plus a layout. On the last route GravarControloVias stores the rows,
 * ImprimirRelatorio runs the layout over them and deletes them, and Envia delivers the pages. The
 * steps pass their data through the public fields, Execucao and originais_, so their order matters
 * and two runs must not overlap.
 */
#include "print/clsImpCC.h"
#include "db/TipoFalha.h"
#include "db/DocumentosAssinados.h"
#include "print/DestinoPagina.h"
#include "base/ExecutaEEspera.h"

#include "base/Brel2004Rotinas.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "print/ControloImpressao.h"
#include "print/layouts/arCfgRec.h"
#include "print/layouts/arNotaLanc.h"
#include "print/layouts/cls2004ConfigMapa.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "users/cls2004UserFact.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

clsImpCC& impCC()
{
    // Built on the first call and kept until the program ends, so a field that a run does not set
    // still holds the previous run's value.
    static clsImpCC i;
    return i;
}

// The blank put in front lets a name at the very start match " IDCC" too: "IdCC = 5" with alias
// ControloVia becomes " ControloVia.IdDocumento = 5". A name after a dot or a bracket has no blank
// before it and stays as it is. The whole text comes back in capitals, quoted values included.
QString clsImpCC::QualificarIdCC(const QString& texto, const QString& alias)
{
    QString t = (u' ' + texto).toUpper();
    t.replace(QStringLiteral(" IDCC"), u' ' + alias + QStringLiteral(".IdDocumento"));
    return t;
}

// Puts the alias before five known column names: "NumDocCC > 3" gives "BaseCC.NumDocCC > 3", which
// the later passes turn into capitals again. None of the five names is contained in another, so
// one pass does not disturb what an earlier one wrote. Run it once per text: a second run would
// find the same names and prefix them again.
QString clsImpCC::QualificarCamposCC(const QString& texto, const QString& alias)
{
    QString t = texto;
    for (const char* c : {"PrintDoc", "NumDocCC", "DatEmiDocCC", "IdTipoDocCC", "Registo"}) {
        t = t.toUpper();
        t.replace(QString::fromLatin1(c).toUpper(), alias + u'.' + QString::fromLatin1(c));
    }
    return t;
}

void clsImpCC::IniciarProgresso(qint32 n, qint32& inicio)
{
    // A negative start means "more work found": the maximum grows while the count reached so far
    // stays. With no bar open the growth is dropped.
    if (inicio < 0) {
        if (barraAberta_ && BarraProgresso.cresce) BarraProgresso.cresce(n);
        return;
    }
    // Closing first keeps each abre paired with one fecha, even when a run opens a second bar.
    FecharProgresso();
    // Without an abre hook barraAberta_ stays false, and that flag turns the later steps, growth
    // and closing into no-ops.
    if (!BarraProgresso.abre) return;
    BarraProgresso.abre(n, inicio);
    barraAberta_ = true;
}

void clsImpCC::AvancarProgresso(qint32& passo)
{
    (void)passo; // the job always steps by one
    if (barraAberta_ && BarraProgresso.avanca) BarraProgresso.avanca();
}

void clsImpCC::FecharProgresso()
{
    // The flag makes a second call harmless, which the callers rely on: ImprimirDocumentoCC closes
    // the bar on several paths and once more when it leaves.
    if (barraAberta_ && BarraProgresso.fecha) BarraProgresso.fecha();
    barraAberta_ = false;
}

// Needs AdoCn, TipoDocumento and the loaded print map to be set beforehand. filtro is appended
// after an AND, so it must be a complete condition and not empty.
platform::Resultado clsImpCC::GravarControloVias(const QString& filtro, qint16 vias, qint16 linhasPagina)
{
    try {
        qint32 um = -1;
        AvancarProgresso(um);
        db::Connection& cn = *AdoCn;
        const qint16 tipoMapa = configMapa().TipoMapa;
        const QString selecao = QStringLiteral("SELECT IdCC FROM CCorrente WHERE IdTipoDocCC = ") + QString::number(TipoDocumento) +
                                QStringLiteral(" AND ") + filtro;
        // The rows of one run go in whole or not at all, under a key of its own: another sale
        // point may be printing the same documents. What this job's last run left goes first.
        db::Transaccao t(cn);
        if (!t.ok()) return ControloImpressao::FalhaEscrita(cn.ultimaFalha());
        // The old key is still in Execucao here. It has to be used before NovaExecucao replaces
        // it, or the rows it names could no longer be found.
        if (!ControloImpressao::Remove(cn, 1, Execucao)) return ControloImpressao::FalhaEscrita(cn.ultimaFalha());
        Execucao = ControloImpressao::NovaExecucao();
        ControloImpressao controlo(cn, 1, Execucao);
        controlo.ApagaSemExecucao(selecao);
        // The old rows go even so.
        const auto recusa = [&](const QString& texto) {
            return t.Commit() ? platform::Resultado::recusada(texto) : ControloImpressao::FalhaEscrita(cn.ultimaFalha());
        };
        // Kind 0 is let through for the fixed layouts that ImprimirRelatorio tries first; 2 and 3
        // are the two forms of the receipt layout.
        if (tipoMapa != 0 && tipoMapa != 2 && tipoMapa != 3) return recusa(QStringLiteral("Modelo de impressão mal configurado..."));
        db::Recordset docs = cn.Query(QStringLiteral("SELECT IdCC, TipoLancCC ") + QStringLiteral(" FROM CCorrente ") + QStringLiteral(" WHERE IdTipoDocCC = ") +
                                      QString::number(TipoDocumento) + QStringLiteral(" AND ") + filtro);
        if (docs.Eof()) return recusa(QStringLiteral("Não Existem Documentos no Intervalo Indicado."));
        qint32 cresce = -1;
        IniciarProgresso(docs.RecordCount(), cresce);
        // One row per copy of the page. The line rows written by linha carry no copy number, so
        // the copies of a page share them.
        const auto via = [&](qint32 id, int pagina) {
            for (int k = 1; k <= vias; ++k) controlo.Via(id, k, pagina, 0);
        };
        const auto linha = [&](qint32 id, int slot, qint32 idLinha, qint32 idDoc, int pagina) { controlo.Linha(id, slot, pagina, idLinha, idDoc); };
        for (; !docs.Eof(); docs.MoveNext()) {
            AvancarProgresso(um);
            const qint32 id = qint32(docs.Long(QStringLiteral("IdCC")));
            int pagina = 1;
            via(id, pagina);
            db::Recordset ls;
            const bool proprias = tipoMapa == 3;
            bool liquidado = false;
            if (proprias) {
                ls = cn.Query(QStringLiteral("SELECT IdLinhaCC FROM LinhaCCorrente WHERE IdCC = ? ORDER BY IdLinhaCC"), {id});
            } else {
                // A document entered with TipoLancCC 1 is on the settled side, so its lines are
                // the documents that settle it; any other value lists the documents it settles.
                // Both queries name the opposite document Outro, which lets one loop read either.
                liquidado = docs.Long(QStringLiteral("TipoLancCC")) == 1;
                ls = cn.Query(liquidado ? QStringLiteral("SELECT IdCCLiquidador AS Outro, IdLiqCC FROM LiquidaCC WHERE IdCCLiquidado = ? ORDER BY IdLiqCC, IdCCLiquidado")
                                        : QStringLiteral("SELECT IdCCLiquidado AS Outro, IdLiqCC FROM LiquidaCC WHERE IdCCLiquidador = ? ORDER BY IdLiqCC, IdCCLiquidador"),
                              {id});
            }
            int slot = 0;
            if (!ls.Eof()) {
                IniciarProgresso(ls.RecordCount(), cresce);
                for (; !ls.Eof(); ls.MoveNext()) {
                    AvancarProgresso(um);
                    // The page is turned only when a further line needs room. With 10 lines per
                    // page, 23 lines fill pages 1 and 2 and leave 3 on page 3, while exactly 10
                    // lines stay on one page.
                    if (slot >= linhasPagina) {
                        // Thrown and not returned, so that the catch below answers and the rows
                        // already written for this run are rolled back.
                        if (++pagina > 32767) throw db::DbError(6, QStringLiteral("Overflow"));
                        via(id, pagina);
                        slot = 0;
                    }
                    ++slot;
                    if (proprias) linha(id, slot, qint32(ls.Long(QStringLiteral("IdLinhaCC"))), 0, pagina);
                    else linha(id, slot, qint32(ls.Long(QStringLiteral("IdLiqCC"))), qint32(ls.Long(QStringLiteral("Outro"))), pagina);
                }
            }
            // slot is 0 here only when the document has no lines, because a page turn is followed
            // at once by a line. The bar then grows by the blank slots, which the loop below steps
            // through.
            if (slot == 0) IniciarProgresso(linhasPagina, cresce);
            // Fills the last page with empty slots, line and document both 0, so that each page
            // has linhasPagina slots. In the 23-line case slots 4 to 10 of page 3 are written
            // here.
            for (int s = slot + 1; s <= linhasPagina; ++s) {
                if (slot == 0) AvancarProgresso(um);
                linha(id, s, 0, 0, pagina);
            }
            // The number of pages is known only now, after the document's last line.
            controlo.TotalPaginas(id, pagina);
        }
        // Must come before the commit, so that what it writes belongs to the same unit as the
        // deletions.
        controlo.Grava();
        if (!t.Commit()) return ControloImpressao::FalhaEscrita(cn.ultimaFalha());
        return {};
    } catch (const std::exception& e) {
        // The unit rolled back: no row of the run was kept.
        return ControloImpressao::FalhaEscrita(e);
    }
}

void clsImpCC::RemoverControlo()
{
    // The key is forgotten only when the deletion worked. If it failed, Execucao keeps it and the
    // next GravarControloVias tries those rows again.
    if (AdoCn && ControloImpressao::Remove(*AdoCn, 1, Execucao)) Execucao.clear();
}

// An empty set is a success and opens no transaction. Otherwise the set is marked whole or not at
// all: each early return leaves before the commit, so one missing document also undoes the marks
// made before it.
platform::Resultado clsImpCC::MarcarImpressos(db::Connection& cn, const QSet<qint32>& ids, bool comData)
{
    if (ids.isEmpty()) return {};
    // A function and not a value, because the connection's last failure has to be read at the
    // moment a step fails.
    const auto falha = [&] { return db::falhaDe(cn.ultimaFalha(), QStringLiteral("Não foi possível marcar o documento como impresso: ")); };
    db::Transaccao t(cn);
    if (!t.ok()) return falha();
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (qint32 id : ids) {
        const long long n = comData ? cn.Execute(QStringLiteral("UPDATE CCorrente SET %1, DataPrintDoc = ? WHERE IdCC = ?").arg(db::marcaImpresso()), {hoje, id})
                                    : cn.Execute(QStringLiteral("UPDATE CCorrente SET %1 WHERE IdCC = ?").arg(db::marcaImpresso()), {id});
        if (n < 0) return falha();
        // A page whose document is gone marks nothing: it is no print of a stored document.
        if (n != 1) return db::falhaDe(platform::Resultado::recusada(QStringLiteral("Documento não existente.")), QStringLiteral("Não foi possível marcar o documento como impresso: "));
    }
    if (!t.Commit()) return falha();
    return {};
}

// No document id or no connection gives empty data and no error, which the caller treats as "no
// address, not signed". An exception becomes a failure that the caller turns into a notice.
platform::ResultadoDe<Brel2004Rotinas::DadosEmail> clsImpCC::DadosEmailDocumentoCC(const Cls2004Numeracao& tipo, qint32 idCC)
{
    Brel2004Rotinas::DadosEmail d;
    if (idCC <= 0 || !tipo.adoNum()) return d;
    try {
        const bool fornecedor = tipo.TipoEntidade() == 2;
        // An SQL literal for a blank address, used when the type names no kind of contact. The
        // caller then leaves AdressMail as it was.
        QString mail = QStringLiteral("''");
        // Counting the contacts first tells "no contact of this kind", which falls back on the
        // entity's own address, from "a contact without an address", which gives a blank. The
        // count also asks for the document's entity kind to be the type's, 2 for a supplier and 1
        // for a customer. MIN settles on one address when there are several.
        if (tipo.TipoContactoID() > 0)
            // The entity's own address when it has no contact of the type's kind.
            mail = QStringLiteral("CASE WHEN (SELECT COUNT(*) FROM %1 K WHERE K.IdEntidade = D.IdEntidade AND K.IdTipoContacto = %2 AND D.TipoEntidadeCC = %3) = 0 "
                                  "THEN (SELECT E.EmailEntidade FROM %4 E WHERE E.IdEntidade = D.IdEntidade) "
                                  "ELSE COALESCE((SELECT MIN(K.EmailContacto) FROM %1 K WHERE K.IdEntidade = D.IdEntidade AND K.IdTipoContacto = %2), '') END")
                       .arg(fornecedor ? QStringLiteral("FornecedorContacto") : QStringLiteral("ClienteContacto"))
                       .arg(tipo.TipoContactoID())
                       .arg(fornecedor ? 2 : 1)
                       .arg(fornecedor ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente"));
        const QString sql = QStringLiteral(
            "SELECT %1 AS MyEmail, CASE WHEN D.TipoEntidadeCC = 1 THEN COALESCE((SELECT C.SignDocEntidade FROM Cliente C WHERE C.IdEntidade = D.IdEntidade), 0) "
            "WHEN D.TipoEntidadeCC = 2 THEN COALESCE((SELECT F.SignDocEntidade FROM Fornecedor F WHERE F.IdEntidade = D.IdEntidade), 0) ELSE 0 END AS SignDoc, "
            "COALESCE((SELECT MIN(S.FileSign) FROM DocumentoSign S WHERE S.IdDoc = D.IdCC AND S.Tipo = 1), '') AS FileDocSign, "
            "D.DatEmiDocCC AS DataEmissao FROM CCorrente D WHERE D.IdCC = ?").arg(mail);
        const db::Recordset r = tipo.adoNum()->Query(sql, {idCC});
        if (r.Eof()) return d;
        d.email = r.Text(QStringLiteral("MyEmail")).trimmed();
        d.ficheiroAssinado = r.Text(QStringLiteral("FileDocSign")).trimmed();
        // Four conditions must hold together: the entity's flag, the issue date, the type's
        // permission and the user's property. The dates are compared as text, which orders them
        // correctly only while both are written year first in the same form.
        d.assina = r.Long(QStringLiteral("SignDoc")) == 1 && r.Text(QStringLiteral("DataEmissao")).trimmed() >= tipo.DataDigitalSign().trimmed() &&
                   tipo.PodeDigitalSign() && users::userFact().StatusProp(542);
        return d;
    } catch (const std::exception& e) {
        return Brel2004Rotinas::FalhaDadosEmail(e);
    }
}

// tipoImp 0 shows a preview, 3 and 4 write a PDF, with 3 also opening the PDF window, and any
// other value prints directly. Problems that do not stop the printing are gathered in avisos and
// returned with the success.
impressao::Impressao clsImpCC::ImprimirDocumentoCC(const Cls2004Numeracao& tipo, const QString& filtro, qint16 tipoImp, const QString& ordem,
                                                   const QString& modelo, const QString& impressora, qint32 docId)
{
    const QString titulo = QStringLiteral("Documento de Conta Corrente");
    // Cleared at the start because the entry-note and signed-file routes do not fill it, and Envia
    // would otherwise report an earlier run's originals.
    originais_.clear();
    DocID = docId;
    DocPEmail = tipo.EmailPersonalizado() ? 1 : 0;
    QString convertido = filtro.toUpper();
    convertido.replace(QStringLiteral("CONTROLOUSER"), QStringLiteral("Registo"));
    AdoCn = tipo.adoNum();
    impressao::Avisos avisos;
    // Without the recipient's data the document still prints, unsigned.
    const platform::ResultadoDe<Brel2004Rotinas::DadosEmail> dados = DadosEmailDocumentoCC(tipo, DocID);
    if (!dados) avisos << impressao::Aviso::erro(dados.resultado().texto(), dados.resultado().textoMotor());
    const Brel2004Rotinas::DadosEmail d = dados ? *dados : Brel2004Rotinas::DadosEmail{};
    const QString& assinado = d.ficheiroAssinado;
    bool assina = d.assina;
    // A blank address does not overwrite the field, so an address set by the caller beforehand
    // survives.
    if (!d.email.isEmpty()) AdressMail = d.email;
    TipoDocumento = tipo.IdTipoDoc();
    const bool mail = tipoImp == 3 || tipoImp == 4;
    QString m = modelo;
    if (m.isEmpty()) m = mail ? tipo.ModeloMail() : tipo.ModeloImpCC();
    const qint16 vias = mail ? tipo.NumViasMail() : tipo.NumViasCC();
    const qint16 linhas = mail ? tipo.NumLinhasMail() : tipo.NumLinhasCC();
    EntidadeTipo = tipo.TipoEntidade();
    setModelo(m);
    NumVias = vias;
    Natureza = tipo.MovimentoCC();
    qint32 zero = 0, um = -1;
    IniciarProgresso(5, zero);
    // The window closes however the run ends.
    struct Fecha {
        clsImpCC* j;
        ~Fecha() { j->FecharProgresso(); }
    } fecha{this};
    // The map is shared program-wide. It must be loaded before GravarControloVias and
    // ImprimirRelatorio, which read its kind, and before setDeviceName, which lets the caller's
    // printer replace the map's.
    cls2004ConfigMapa& mapa = configMapa();
    // Two separate outcomes: a read that failed is passed on with its own words, while a read that
    // found no map is refused.
    const platform::ResultadoDe<bool> lido = mapa.LoadMapa(Modelo(), AdoCn);
    if (!lido) return lido.resultado();
    if (!*lido) return platform::Resultado::recusada(QStringLiteral("Documento sem modelo de impressão registado..."));
    AvancarProgresso(um);
    TabelaEntidade = EntidadeTipo == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
    sSort = ordem;
    Filtro = convertido;
    if (!impressora.trimmed().isEmpty()) mapa.setDeviceName(impressora.trimmed());
    // Without a single document a PDF for e-mail has nothing to go with: it previews.
    const qint16 modo = mail && DocID <= 0 ? qint16(0) : tipoImp;
    bool jaAssinado = false;
    // Modelo() answers in capitals, so a code typed "nl01" takes this route as well.
    if (Modelo().startsWith(QStringLiteral("NL"))) {
        // Entry notes come from their template: no control rows, no signature.
        FecharProgresso();
        assina = false;
        if (platform::Resultado r = ImprimirNotaLancamento(modo, mapa.DeviceName()); !r) return r;
    } else if (mail && DocID > 0 && !assinado.isEmpty() && QFileInfo::exists(assinado)) {
        // The signed PDF made before goes again: no layout run, no new signature.
        Ficheiro = assinado;
        assina = false;
        jaAssinado = true;
    } else {
        // Only the PDF of a single document can be signed; previews and prints drop the wish here.
        if (!(mail && DocID > 0)) assina = false;
        if (platform::Resultado r = GravarControloVias(convertido, vias, linhas); !r) return r;
        const platform::Resultado impresso = ImprimirRelatorio(modo, mapa.DeviceName());
        FecharProgresso();
        if (!impresso) return impresso;
    }
    FecharProgresso();
    if (modo != 3 && modo != 4) return avisos;
    if (assina && !jaAssinado) {
        // A failed signature does not stop the sending: its notices join the others and the PDF
        // goes on with jaAssinado false. The 1 is the same document kind that
        // DadosEmailDocumentoCC looks for in DocumentoSign.
        const impressao::Relato r = ClsImprimir::AssinaFicheiro(Ficheiro, 1, DocID, titulo);
        jaAssinado = r.ok();
        avisos << r.avisos;
    }
    // Mode 4 ends with the file written and its name in Ficheiro; showing it is left to the
    // caller.
    if (modo != 3) return avisos;
    if (MostraPdf)
        MostraPdf({Ficheiro, AdressMail, tipo.EmailCC(), tipo.EmailBCC(), DocID, 1, AdoCn, tipo.EmailPersonalizado(), jaAssinado});
    else
        avisos << impressao::Aviso::informacao(QStringLiteral("O envio de PDF ainda não está disponível neste posto."), titulo);
    return avisos;
}

// Three answers matter to Envia: no value means show or write a file, a text is the output of a
// printer definition, and a blank text means the map's own queue.
platform::ResultadoDe<std::optional<QString>> clsImpCC::destinoImpressora(qint16 modo) const
{
    if (modo == 0 || modo == 3 || modo == 4) return std::optional<QString>();
    // No printer definition given: the map's printer, through the station's definition of that
    // name when it has one, else the queue of that name.
    return DestinoPagina::Directa(Destino, configMapa().NomeImpressora(), PastaDestino.isEmpty() ? DV2004RotinasBase::PastaPrograma() : PastaDestino,
                                  bool(Impressora));
}

platform::Resultado clsImpCC::ImprimirRelatorio(qint16 modo, const QString& impressora)
{
    const QString filtroVia = Filtro;
    // Rewrites the job's own fields in place for the layout's query, where IdCC comes from the
    // control row and the other columns from BaseCC. ImprimirDocumentoCC sets both fields anew for
    // each run, so the text is qualified once.
    Filtro = QualificarCamposCC(QualificarIdCC(filtroVia, QStringLiteral("ControloVia")), QStringLiteral("BaseCC"));
    sSort = QualificarCamposCC(QualificarIdCC(sSort, QStringLiteral("ControloVia")), QStringLiteral("BaseCC"));
    cls2004ConfigMapa& mapa = configMapa();
    using platform::Resultado;
    // An answer ends the job. With nullopt the code goes on, and the next test refuses kind 0.
    if (mapa.TipoMapa == 0)
        if (std::optional<Resultado> r = ImprimirFixo(modo, impressora)) return *r;
    if (mapa.TipoMapa != 2 && mapa.TipoMapa != 3) return Resultado::recusada(QStringLiteral("Tipo de modelo não registado ou mal configurado..."));
    // Its first prints claimed before the layout reads them, when the pages go to a printer;
    // shown, those it heads "Original" are claimed by the window's print (a file: none).
    if (const platform::ResultadoDe<std::optional<QString>> destino = destinoImpressora(modo); !destino) {
        // Every exit from here on has to remove the run's rows, which GravarControloVias has
        // already committed.
        RemoverControlo();
        return destino.resultado();
    } else if (*destino || (modo != 3 && modo != 4)) {
        const QString candidatos = ControloImpressao::PrimeirasVias(1, Controlo, TipoDocumento, PaginaInicial, PaginaFinal);
        // A print reserves the originals now; a preview only foresees them, since the pages may
        // never be printed. Modes 3 and 4 skip both and leave originais_ empty.
        const platform::ResultadoDe<QSet<qint32>> meus = *destino ? Brel2004Rotinas::ReservaOriginais(*AdoCn, candidatos, {Execucao}, true)
                                                                  : Brel2004Rotinas::OriginaisPrevistos(*AdoCn, candidatos, {Execucao}, true);
        if (!meus) {
            RemoverControlo();
            return meus.resultado();
        }
        originais_ = *meus;
    }
    auto layout = std::make_shared<arCfgRec>(*this, mapa, mapa.TipoMapa == 3);
    Resultado corrida = layout->Prepara();
    if (corrida) corrida = layout->Run();
    // The run's rows go whatever became of it: the layout has read them.
    const QSet<qint32> formatados = layout->Formatados();
    RemoverControlo();
    if (!corrida) return corrida.comContexto(QStringLiteral("ERRO IMPRESSÃO CC"));
    if (formatados.isEmpty()) return Resultado::recusada(QStringLiteral("Não existem documentos no intervalo indicado."));
    // Points at the report inside the layout but shares ownership of the layout, so the layout
    // lives as long as a preview window holds the report.
    std::shared_ptr<report::Relatorio> rel(layout, &layout->relatorio());
    db::Connection* cn = AdoCn; // open: the job checked it
    // Printed from the window, the pages of copy 1 that reached the printer mark their
    // documents, on this run's connection, their originals claimed then; the window tells a
    // failure.
    const auto daJanela = [this, cn, paginas = layout->DocumentoPagina(), previstos = originais_](report::Relatorio& r) {
        Brel2004Rotinas::ImpressaoDaJanela(r, *cn, paginas, previstos, true, [this, cn, paginas](int de, int ate) {
            QSet<qint32> ids;
            // Page numbers count from 1 and are clamped to the list: a request for 0 to 3 on a
            // two-page report reads entries 0 and 1. Entries of 0 or less mark nothing.
            for (int n = std::max(de, 1); n <= ate && n <= int(paginas.size()); ++n)
                if (paginas[size_t(n - 1)] > 0) ids.insert(paginas[size_t(n - 1)]);
            return MarcarImpressos(*cn, ids, true);
        });
    };
    return Envia(modo, rel, impressora, [this, cn, ids = layout->PorMarcar()] { return MarcarImpressos(*cn, ids, true); }, daJanela);
}

platform::Resultado clsImpCC::Envia(qint16 modo, const std::shared_ptr<report::Relatorio>& rel, const QString& impressora,
                                    const std::function<platform::Resultado()>& impressos,
                                    const std::function<void(report::Relatorio&)>& daJanela)
{
    using platform::Resultado;
    const cls2004ConfigMapa& mapa = configMapa();
    const QString pasta = PastaDestino.isEmpty() ? DV2004RotinasBase::PastaPrograma() : PastaDestino;
    const bool directa = modo != 0 && modo != 3 && modo != 4;
    const platform::ResultadoDe<std::optional<QString>> paraImpressora = destinoImpressora(modo);
    if (!paraImpressora) return paraImpressora.resultado();
    const QString destino = paraImpressora->value_or(Destino);
    // A direct print whose printer is the preview shows it.
    if (directa && !*paraImpressora) modo = 0;
    if (modo == 0) {
        if (!MostraRelatorio) return Resultado::recusada(QStringLiteral("A pré-visualização não está disponível neste posto."));
        if (daJanela) daJanela(*rel);
        MostraRelatorio(rel, false);
        return {};
    }
    if (modo == 3 || modo == 4) {
        // A file is no print: nothing is marked, not even by a layout that marks as it prints.
        const auto marca = std::exchange(rel->PrintProgress, nullptr);
        const DestinoPagina::EscritaPdf r = DestinoPagina::Escreve(*rel, Ficheiro, pasta, Modelo());
        rel->PrintProgress = marca;
        // The writer decides the final name. The signature and the PDF window read it from here.
        Ficheiro = r.ficheiro;
        // No words: the writer's window was closed.
        return r.resposta ? Resultado() : Resultado::recusada(r.mensagem);
    }
    // The originals this run claimed told as the text driver tells them: handed over, out or
    // refused (still owed here), crossed out once marked.
    const Brel2004Rotinas::DiarioTrabalhos& diario = Brel2004Rotinas::Diario();
    QList<qint32> meus(originais_.cbegin(), originais_.cend());
    // A set has no fixed order; sorting makes the journal see the same sequence in each of its
    // calls.
    std::sort(meus.begin(), meus.end());
    QStringList primeiras;
    for (const qint32 id : std::as_const(meus)) primeiras << QStringLiteral("cc%1").arg(id);
    // Told before anything is sent. If the journal refuses, nothing is printed.
    if (!primeiras.isEmpty() && diario.aEntregar)
        if (const Resultado r = diario.aEntregar(primeiras); !r) return r;
    Resultado enviado;
    // The first that applies wins: the injected printer, then the output of a printer definition,
    // then the queue.
    if (Impressora) {
        enviado = Impressora(*rel, impressora);
    } else if (!destino.trimmed().isEmpty()) {
        enviado = DestinoPagina::Envia(*rel, DestinoPagina::Le(destino, pasta)).resultado();
    } else {
        // Neither installed nor the default: the message names the queue the map asked for.
        enviado = report::SaidaRelatorio::ImprimeFila(*rel, impressora.isEmpty() ? mapa.NomeImpressora() : impressora);
    }
    if (!enviado) {
        if (!primeiras.isEmpty() && diario.naoSaiu) diario.naoSaiu(primeiras);
        return Resultado::falha(platform::Falha::Motor, QStringLiteral("ERRO IMPRESSÃO CC: ") + enviado.texto(), enviado.textoMotor());
    }
    if (!primeiras.isEmpty() && diario.saiu) diario.saiu(primeiras);
    // The pages went out; a mark that failed says so.
    const Resultado marcado = impressos ? impressos() : Resultado();
    // Crossed out only after the database marks succeeded. When marking fails the journal keeps
    // the originals as printed but unmarked, and the answer is that failure.
    if (marcado && !primeiras.isEmpty() && diario.marcado) diario.marcado(primeiras);
    return marcado;
}

platform::Resultado clsImpCC::ImprimirNotaLancamento(qint16 modo, const QString& impressora)
{
    // The last argument is false for models beginning "NLSC" and true for the other "NL" models.
    auto notas = std::make_shared<arNotaLanc>(*this, configMapa(), Modelo().left(4) != u"NLSC");
    if (platform::Resultado r = notas->Run(); !r) return r;
    // Each page that reaches a printer marks its entry (arNotaLanc's PrintProgress).
    return Envia(modo, std::shared_ptr<report::Relatorio>(notas, &notas->relatorio()), impressora, nullptr, nullptr);
}
