#pragma once
// Steps several journeys take the same way, only through what is on screen.
#include "journeys/Jornada.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

namespace jornada {

// The sale document's number of each ticket the till printed, ticket by ticket: a number
// printed twice shows twice. A sale ticket's number heads its own line (after the printer's
// codes); the till's summary lists the session's documents after their dates, and is no sale.
inline QStringList numerosDosTaloes(const Jornada& j)
{
    QStringList r;
    static const QRegularExpression numero(QStringLiteral("^(?:\\x1b.|[\\x00-\\x1f ])*(FS [A-Z]/\\d+)"),
                                           QRegularExpression::MultilineOption);
    for (const QString& f : j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn"))) {
        const QRegularExpressionMatch m = numero.match(QString::fromLatin1(j.ficheiro(QStringLiteral("impressoes/talao/") + f)));
        if (m.hasMatch()) r << m.captured(1);
    }
    return r;
}

// The login and each box of the start: a sale saved without its ticket printed ("Sim"), a
// ticket whose coming out is asked answered from the sale point's printer output; then the
// sale screen, its till opened when closed. The numbers offered.
inline QStringList entraComTaloesDevidos(Jornada& j, const QString& codigo = QStringLiteral("DEMO"), const QString& senha = QStringLiteral("1234"))
{
    static const QRegularExpression numero(QStringLiteral("FS [A-Z]+/\\d+"));
    const QString titulo = QStringLiteral("TALÕES POR IMPRIMIR");
    QStringList oferecidos;
    j.entra(codigo, senha);
    for (;;) {
        j.esperaQue([&] { return j.ve(titulo) || j.ve(QStringLiteral("Fechar Menu")) || j.ve(QStringLiteral("Sala")); },
                    QStringLiteral("the sale screen or a ticket owed"), 60000);
        if (!j.ve(titulo)) break;
        const QString ecra = j.ecra();
        const QString n = numero.match(ecra).captured(0);
        if (n.isEmpty()) throw Falha("a box names no sale:\n" + ecra.toStdString());
        oferecidos << n;
        const bool pergunta = ecra.contains(QStringLiteral("saiu na impressora?"));
        j.toca(!pergunta || numerosDosTaloes(j).contains(n) ? QStringLiteral("Sim") : QStringLiteral("Não"));
        j.esperaQue([&] { return !j.ecra().contains(QRegularExpression(QRegularExpression::escape(n) + QStringLiteral("(?![0-9])"))); },
                    QStringLiteral("the box of ") + n + QStringLiteral(" answered"), 60000);
    }
    if (j.ve(QStringLiteral("Fechar Menu"))) j.abreCaixa(QStringLiteral("20"));
    return oferecidos;
}

// The options menu open, whatever the last window left it.
inline void abreMenu(Jornada& j)
{
    // A window that closes may take the menu with it a moment later: once the program is idle.
    j.assenta();
    // The menu, or its key once the screen takes touches.
    for (int i = 0; i < 100; ++i) {
        if (j.ve(QStringLiteral("Fechar Menu")) || (j.ve(QStringLiteral("Menu de opções")) && j.activo(QStringLiteral("Menu de opções")))) break;
        j.pausa(200);
    }
    if (!j.ve(QStringLiteral("Fechar Menu"))) {
        j.toca(QStringLiteral("Menu de opções"));
        j.espera(QStringLiteral("Fechar Menu"));
    }
    j.espera(QStringLiteral("Configurações"));
}

// Waits until a card's code field (the second field) is empty (a new card) or shows a code
// (the list's first card, once the list has loaded).
inline void codigoDaFicha(Jornada& j, bool vazio)
{
    for (int i = 0; i < 150; ++i) {
        if (j.campos().value(1).isEmpty() == vazio) return;
        j.pausa(200);
    }
    throw Falha((vazio ? "no new card: " : "no card shown: ") + j.ecra().toStdString());
}

// A product made on "Fichas de Produtos" from the open options menu: a new card, its name,
// family "Pastelaria", price (typed on the price pad, "7,5") and barcode (on the second tab),
// saved and the file closed. primeiro: the file has no product yet.
inline void produtoNovo(Jornada& j, const QString& nome, const QString& preco, const QString& codigoBarras, bool primeiro = false)
{
    j.espera(QStringLiteral("Fechar Menu"));
    j.toca(QStringLiteral("Consultas"));
    j.toca(QStringLiteral("Fichas de Produtos"));
    j.esperaJanela(QStringLiteral("frmKVProdutoNew"), 60000);
    // The card shows the list's first product once loaded (a file with none, an empty card);
    // then a new one.
    if (primeiro) {
        // An empty file opens on a new card, its code to come with the save.
        j.assenta();
        codigoDaFicha(j, true);
    } else {
        codigoDaFicha(j, false);
        j.toca(QStringLiteral("Novo"));
        codigoDaFicha(j, true);
    }
    j.tocaCampo(2);
    j.escreve(nome);
    j.escolheOpcao(QStringLiteral("PAS - Pastelaria"));
    j.assenta();
    j.tocaCampo(9);
    j.espera(QStringLiteral("PVP"));
    j.esperaJanela(QStringLiteral("widgets::FrmQtValor"));
    for (const QChar c : preco) j.toca(QString(c));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(QStringLiteral("frmKVProdutoNew"));
    j.tocaSeparador(QStringLiteral("Outra Informação"));
    j.assenta();
    // The barcode's field: the seventh counting the two text boxes above it.
    j.tocaCampo(6);
    j.escreve(codigoBarras);
    j.toca(QStringLiteral("Gravar"));
    j.espera(QStringLiteral("Novo"), 30000);
    j.toca(QStringLiteral("Fechar"));
    j.esperaFim(QStringLiteral("frmKVProdutoNew"), 30000);
}

// A new card on "Fichas de Clientes", from the open options menu: its code, name and NIF typed,
// not yet saved.
inline void clienteNovo(Jornada& j, const QString& codigo, const QString& nome, const QString& nif)
{
    j.toca(QStringLiteral("Consultas"));
    j.toca(QStringLiteral("Fichas de Clientes"));
    j.esperaJanela(QStringLiteral("Fichas de Clientes"), 60000);
    codigoDaFicha(j, false);
    j.toca(QStringLiteral("Novo"));
    codigoDaFicha(j, true);
    j.tocaCampo(1);
    j.escreve(codigo);
    j.tecla(Qt::Key_Return);
    j.assenta();
    j.tocaCampo(2);
    j.escreve(nome);
    j.tocaCampo(6);
    j.escreve(nif);
}

// The supervisor SUPER logs in (from the operator's session through the options menu's
// "Utilizadores" when one is open) and has the options menu open.
inline void entraSupervisor(Jornada& j, bool trocaOperador)
{
    if (trocaOperador) {
        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Utilizadores"));
    }
    j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
    j.espera(QStringLiteral("SUPER"));
    j.assenta();
    if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
    j.espera(QStringLiteral("Fechar Menu"));
}

// The document list from the open options menu.
inline void abreListaDocumentos(Jornada& j)
{
    j.toca(QStringLiteral("Consultas"));
    j.toca(QStringLiteral("Lista de Documentos"));
    j.espera(QStringLiteral("Visualizar"), 60000);
}

// The till closed from the options menu, its closing confirmed.
inline void fechaCaixa(Jornada& j)
{
    abreMenu(j);
    j.toca(QStringLiteral("Caixa"));
    j.toca(QStringLiteral("Fechar o Caixa"));
    j.esperaJanela(QStringLiteral("FECHAR SESSÃO DO CAIXA"), 30000);
    j.toca(QStringLiteral("OK"));
    j.esperaFim(QStringLiteral("FECHAR SESSÃO DO CAIXA"), 60000);
}

// Every sale, in the order made, with the till its money went into and that till's session:
// "CodContaB" and "IdSessao", beside "SAFT_TxtNo" and "ControloUser".
inline QList<Linha> vendasPorCaixa(Jornada& j)
{
    return j.linhas(QStringLiteral(
        "SELECT D.SAFT_TxtNo, B.CodContaB, S.IdSessao, D.ControloUser FROM Documento D INNER JOIN CCorrente C ON C.IdDocumento = D.IdDocumento "
        "INNER JOIN MovimentoContaB T ON T.IdMovCC = C.IdCC INNER JOIN Sessao S ON S.IdSessao = T.IdSessao "
        "INNER JOIN Contabanco B ON B.IdContaB = S.IdCaixaSessao ORDER BY D.IdDocumento"));
}

// Whether a row of a table on screen (Jornada::tabela) holds the text in a cell.
inline bool contemLinha(const QList<QStringList>& t, const QString& texto)
{
    for (const QStringList& l : t)
        if (l.contains(texto)) return true;
    return false;
}

// The preview a key opens (`tecla`, "Visualizar" unless given): its texts once its pages
// show, then the preview closed with the window's close key.
inline QStringList previa(Jornada& j, const QString& tecla = QStringLiteral("Visualizar"))
{
    j.toca(tecla);
    j.esperaJanela(QStringLiteral("report::frmVisualizador"), 60000);
    j.assenta(60000);
    const QStringList textos = j.textos();
    j.fechaJanela();
    j.esperaFim(QStringLiteral("report::frmVisualizador"));
    return textos;
}

// The company's mail server set on "Configurar Empresa" from the open options menu, as a
// supervisor sets it: address, sender's name, user and password.
inline void servidorCorreio(Jornada& j, int porta, const QString& nome, const QString& utilizador, const QString& senha)
{
    j.espera(QStringLiteral("Fechar Menu"));
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Configurar Empresa"));
    j.esperaJanela(QStringLiteral("frmConfEmpresa"), 60000);
    const QStringList valores{QStringLiteral("127.0.0.1:%1").arg(porta), nome, utilizador, senha};
    for (int i = 0; i < valores.size(); ++i) {
        j.tocaCampo(i);
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.tecla(Qt::Key_Delete);
        j.escreve(valores[i]);
    }
    // The journeys' mail server is a loopback relay without TLS, which the shop names as such.
    j.toca(QStringLiteral("Servidor local sem TLS (inseguro: a senha segue sem cifra)"));
    j.toca(QStringLiteral("GRAVAR"));
    j.esperaFim(QStringLiteral("frmConfEmpresa"), 60000);
}

// The station's sale document printed through `modelo`, as the supervisor types it in the
// template field of the sale document's slot (or the field showing `actual` on the tab
// `separador`) on "Configurar Posto".
inline void defineModelo(Jornada& j, const QString& actual, const QString& modelo, const QString& separador = QString())
{
    abreMenu(j);
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Configurar Posto"));
    j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
    if (!separador.isEmpty()) j.tocaSeparador(separador);
    const QStringList campos = j.campos();
    int campo = -1;
    for (int i = 0; i < campos.size() && campo < 0; ++i)
        if (campos[i].compare(actual, Qt::CaseInsensitive) == 0) campo = i;
    if (campo < 0) throw Falha("no field shows " + actual.toStdString() + ": " + campos.join(u'|').toStdString());
    j.tocaCampo(campo);
    j.tecla(Qt::Key_A, Qt::ControlModifier);
    j.escreve(modelo);
    // Leaving the field names the map as a page layout.
    j.tocaCampo(campo + 1);
    j.assenta();
    if (j.classeTopo() == u"frmMsgBox") j.toca(QStringLiteral("Fechar"));
    j.esperaJanela(QStringLiteral("frmConfPosto"));
    j.toca(QStringLiteral("GRAVAR"));
    j.espera(QStringLiteral("CONFIGURAÇÃO CONCLUIDA COM EXITO."), 60000);
    j.toca(QStringLiteral("Fechar"));
    j.esperaFim(QStringLiteral("frmConfPosto"), 60000);
    // With the till open the menu closes behind the configuration screen, which has applied
    // what it saved; before, the supervisor applies it.
    j.assenta();
    if (j.ve(QStringLiteral("Fechar Menu"))) {
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Actualizar Configurações"));
        j.assenta(60000);
    }
}

// "Email directo" on the PDF viewer's e-mail panel, confirmed; the mail server has received
// the message (saved as `json`) and the viewer closed.
inline void emailDirecto(Jornada& j, const Servidor& smtp, const QString& json)
{
    j.toca(QStringLiteral("Email directo"));
    j.espera(QStringLiteral("Confirma o envio por email direto?"));
    j.toca(QStringLiteral("Sim"));
    smtp.json(json, 60000);
    j.esperaFim(QStringLiteral("frm07VerPDF"), 30000);
}

// The sale screen on its tables, `mesa` among them: the screen is let settle on one of its two
// views first (a slow start shows the window before either), and switched only from the
// products.
inline void mostraMesas(Jornada& j, const QString& mesa = QStringLiteral("3"))
{
    j.esperaQue([&] { return (j.ve(mesa) && !j.ve(QStringLiteral("Fechar Menu"))) || j.ve(QStringLiteral("Mercearia")); },
                QStringLiteral("the sale screen's tables or products"), 60000);
    if (!j.ve(mesa)) j.toca(QStringLiteral("Mesas / Produtos"));
}

// A coffee ordered at an empty table `mesa`, from the sale screen with the till open (the
// options menu closed first when it is up): the table's account shows it.
inline void cafeNaMesa(Jornada& j, const QString& mesa = QStringLiteral("3"))
{
    j.esperaJanela(QStringLiteral("KRAVELO"));
    if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
    mostraMesas(j, mesa);
    j.toca(mesa);
    j.espera(QStringLiteral("Mercearia"));
    if (!j.ve(QStringLiteral("Café"))) j.toca(QStringLiteral("Cafetaria"));
    j.toca(QStringLiteral("Café"));
    j.espera(QStringLiteral("0,80 €"));
}

// A coffee at table `mesa` and the Total key touched, as cafeNaMesa orders it.
inline void cafeAteAoTotal(Jornada& j, const QString& mesa = QStringLiteral("3"))
{
    cafeNaMesa(j, mesa);
    j.toca(QStringLiteral("Total"));
}

// A coffee sold at table `mesa` by the Total key (cash, at once).
inline void cafePeloTotal(Jornada& j, const QString& mesa = QStringLiteral("3"))
{
    cafeAteAoTotal(j, mesa);
    j.espera(QStringLiteral("0,00 €"), 60000);
}

// "Configurações", "Actualizar Configurações": the sale point reads its series again.
inline void actualizaConfiguracoes(Jornada& j)
{
    jornada::abreMenu(j);
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Actualizar Configurações"));
    j.assenta();
    j.esperaJanela(QStringLiteral("KRAVELO"));
    if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
}

// The coffee left on table `mesa` by a refused sale, sold now by the Total key.
inline void vendeMesa(Jornada& j, const QString& mesa)
{
    jornada::mostraMesas(j, mesa);
    j.toca(mesa);
    j.toca(QStringLiteral("Total"));
    j.espera(QStringLiteral("0,00 €"), 60000);
}

// The document `numero` annulled from the open options menu's document list (its type's key
// `tipo` first, when given), with a reason from its list; whatever it asks or tells on the way
// answered, the list left.
inline void anulaNaLista(Jornada& j, const QString& numero, const QString& tipo = QString())
{
    abreListaDocumentos(j);
    if (!tipo.isEmpty()) j.toca(tipo);
    j.tocaCelula(numero);
    j.toca(QStringLiteral("Alterar Estado"));
    const QString motivo = QStringLiteral("Indique o motivo da alteração do estado");
    j.espera(motivo, 30000);
    j.tocaN(QStringLiteral("Anulado"), 1);
    j.espera(QStringLiteral("MOTIVOS P/ ANULAÇÃO"));
    j.tocaCelula(QStringLiteral("CLIENTE REJEITOU OS PRODUTOS"));
    j.toca(QStringLiteral("OK"));
    j.toca(QStringLiteral("Executar"));
    for (int i = 0; i < 100 && j.janelaTopo() != u"frmListaDocumentos" && j.classeTopo() != u"frmListaDocumentos"; ++i) {
        if (!j.ve(motivo))
            for (const char* t : {"Sim", "OK", "Fechar"})
                if (j.teclas().contains(QString::fromUtf8(t))) {
                    j.toca(QString::fromUtf8(t));
                    break;
                }
        j.assenta();
    }
    j.toca(QStringLiteral("Abandonar"));
}

// The till's close from the options menu: the screen's texts once `visto` shows (a picture
// of it named `foto`, when given), then confirmed and its closing ticket waited for.
inline QStringList fechoNoEcra(Jornada& j, const QString& visto, const QString& foto = QString())
{
    abreMenu(j);
    j.toca(QStringLiteral("Caixa"));
    j.toca(QStringLiteral("Fechar o Caixa"));
    j.esperaJanela(QStringLiteral("FECHAR SESSÃO DO CAIXA"), 30000);
    j.espera(visto);
    j.assenta();
    const QStringList textos = j.textos();
    if (!foto.isEmpty()) j.fotoEcra(foto);
    j.toca(QStringLiteral("OK"));
    j.esperaFim(QStringLiteral("FECHAR SESSÃO DO CAIXA"), 60000);
    j.esperaQue([&] { return j.trabalhos(QStringLiteral("impressoes/talao")).contains("FECHO DE CAIXA"); }, QStringLiteral("the closing receipt"),
                60000);
    return textos;
}

// The session list ("Resumos de Caixa") as its table shows it, then left, with the menu open.
inline QList<QStringList> resumosDeCaixa(Jornada& j)
{
    abreMenu(j);
    j.toca(QStringLiteral("Consultas"));
    j.toca(QStringLiteral("Resumos de Caixa"));
    j.espera(QStringLiteral("Imprimir Resumo da Sessão"), 30000);
    j.assenta();
    const QList<QStringList> lista = j.tabela();
    j.toca(QStringLiteral("Abandonar"));
    j.assenta();
    abreMenu(j);
    return lista;
}

// The day's credit note, made as a supervisor makes one: "Geral" -> "Gerar/Imprimir
// Documentos", the first sale found by its type and number, "Gerar Nota Crédito", the credit
// note's type, the reason.
inline void notaDeCredito(Jornada& j, int numero)
{
    j.toca(QStringLiteral("Menu de opções"));
    j.toca(QStringLiteral("Geral"));
    j.toca(QStringLiteral("Gerar/Imprimir Documentos"));
    j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"), 30000);
    j.tocaN(QStringLiteral("Fatura Simplificada"), 0);
    j.espera(QStringLiteral("Nº do Documento"));
    for (const QChar c : QString::number(numero)) j.toca(QString(c));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"));
    j.toca(QStringLiteral("Gerar \nNota Crédito"));
    j.assenta();
    j.toca(QStringLiteral("Nota de Crédito"));
    j.esperaJanela(QStringLiteral("frmfazerNC"));
    j.escolheOpcao(QStringLiteral("Devolução"));
    j.assenta();
    j.toca(QStringLiteral("Confirmar"));
    j.espera(QStringLiteral("Documento Gerado com Sucesso. Imprimir?"), 60000);
    j.toca(QStringLiteral("Não"));
    j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"));
    j.toca(QStringLiteral("Terminar"));
    j.esperaFim(QStringLiteral("Imprimir ou Gerar Documento"));
}

// A report viewer's "Exportar" menu, its n-th entry (from 1, the separator passed over), then
// the export screen: the file chosen through its "Ficheiro" key, "Exportar"; waits for the
// screen to close and the file. The export screen's texts.
inline QString exportaPeloEcra(Jornada& j, int entrada, const QString& caminho)
{
    // The key opens its menu on the touch; a touch while the window still settles is tried again.
    for (int i = 0; i < 5 && j.classeTopo() != u"QMenu"; ++i) {
        j.toca(QStringLiteral("Exportar"));
        for (int k = 0; k < 20 && j.classeTopo() != u"QMenu"; ++k) j.pausa(100);
    }
    for (int i = 0; i < entrada; ++i) j.tecla(Qt::Key_Down);
    j.tecla(Qt::Key_Return);
    j.esperaJanela(QStringLiteral("frm07Export"), 30000);
    const QString textos = j.textos().join(u'|');
    j.toca(QStringLiteral("Ficheiro"));
    j.respondeFicheiro(caminho);
    j.esperaJanela(QStringLiteral("frm07Export"));
    j.tocaN(QStringLiteral("Exportar"), 1); // the screen's title first, its key second
    j.esperaFim(QStringLiteral("frm07Export"), 60000);
    j.esperaQue([&] { return !j.ficheiro(caminho).isEmpty(); }, caminho, 30000);
    return textos;
}

// The cells of a spreadsheet (xlsx), one a line, read with Python's zipfile: shared strings
// and values.
// An entry of the production terminal's "Consultas", whatever the menu shows.
inline void menuProducao(Jornada& j, const QString& entrada)
{
    for (int i = 0; i < 100 && !j.ve(QStringLiteral("Fechar Menu")); ++i) j.pausa(100);
    if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
    j.toca(QStringLiteral("Consultas"));
    j.toca(entrada);
}

// The demo's production order OP0001 confirmed on "Documentos de Produção".
inline void confirmaOrdemDemo(Jornada& j)
{
    menuProducao(j, QStringLiteral("Documentos de Produção"));
    j.esperaJanela(QStringLiteral("Documentos de Produção"));
    j.tocaCelula(QStringLiteral("Corte do tampo"));
    j.toca(QStringLiteral("Confirmar Ordem"));
    j.toca(QStringLiteral("Sim"));
    j.esperaJanela(QStringLiteral("Documentos de Produção"));
    j.toca(QStringLiteral("Fechar"));
    j.esperaFim(QStringLiteral("Documentos de Produção"));
}

inline QString celulasXlsx(const QString& xlsx)
{
    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import sys, zipfile, re\n"
                                                                            "z = zipfile.ZipFile(sys.argv[1])\n"
                                                                            "for n in z.namelist():\n"
                                                                            "    if n.startswith('xl/') and n.endswith('.xml'):\n"
                                                                            "        for m in re.findall(r'<t[^>]*>([^<]*)</t>|<v>([^<]*)</v>', z.read(n).decode('utf-8')):\n"
                                                                            "            print(m[0] or m[1])\n"),
                                         xlsx});
    return py.waitForFinished(30000) ? QString::fromUtf8(py.readAllStandardOutput()) : QString();
}

// "Repor cópia de segurança" on the open company settings' backups tab, as a file's own
// company restores there: `copia` chosen and the question answered; whether it was restored.
inline bool reposicaoNoEcra(Jornada& j, const QString& copia)
{
    j.toca(QStringLiteral("Repor cópia de segurança"));
    j.respondeFicheiro(copia);
    j.toca(QStringLiteral("Sim"), 30000);
    for (int i = 0; i < 300 && j.procuraTexto({QStringLiteral("foi reposta")}).isEmpty(); ++i) j.pausa(200);
    const bool reposta = !j.procuraTexto({QStringLiteral("foi reposta")}).isEmpty();
    j.toca(QStringLiteral("Fechar"));
    return reposta;
}

// The same key on a server: a sale point's login is told at once that the owner restores,
// and by which command; what it said.
inline QString reposicaoRecusadaNoEcra(Jornada& j)
{
    const QString comando = QStringLiteral("kravelo --repor «ficheiro da cópia» --posto «pasta do posto» --dono «ficheiro com a ligação do dono»");
    j.toca(QStringLiteral("Repor cópia de segurança"));
    QString dito;
    for (int t = 0; t < 30000 && (dito = j.procuraTexto({comando})).isEmpty(); t += 200) j.pausa(200);
    j.toca(QStringLiteral("Fechar"));
    return dito;
}

// The owner's restore of `copia` on the sale point's folder by the command the screen names,
// the program closed: a first run says what it takes away and gives a code, restoring
// nothing; the same command with that code restores. Each run's exit code (-1: not run).
struct ReposicaoDono {
    int primeira = -1, segunda = -1;
    QString dito; // what both runs wrote
    // Asked first, then restored, and said so.
    bool feita(const QString& copia) const
    {
        return primeira == 5 && segunda == 0 && dito.contains(QStringLiteral("A cópia de segurança %1 foi reposta.").arg(copia));
    }
};
inline ReposicaoDono repoePeloDono(Jornada& j, const QString& copia)
{
    ReposicaoDono r;
    const QStringList args{QStringLiteral("--repor"), copia};
    r.primeira = j.comandoDono(args, &r.dito);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("--confirmo ([0-9a-f]{8})")).match(r.dito);
    if (!m.hasMatch()) return r;
    QString segundo;
    r.segunda = j.comandoDono(QStringList(args) << QStringLiteral("--confirmo") << m.captured(1), &segundo);
    r.dito += u'\n' + segundo;
    return r;
}

// What a sale tried from the sale screen came to: sold (its ticket printed), or refused with
// what the windows on top said.
struct Tentativa {
    bool vendeu = false;
    QString avisos;
};

// The messages over the screen read and closed, one after the other; whether there was any.
inline bool fechaAvisos(Jornada& j, Tentativa& t)
{
    bool houve = false;
    for (int i = 0; i < 20; ++i) {
        j.assenta();
        const QString classe = j.classeTopo();
        if (classe != u"frm2004Msg" && classe != u"frmMsgBox" && classe != u"frm2004Info" && classe != u"frm2004Erro") break;
        houve = true;
        t.avisos += j.textos().join(u'\n') + u'\n';
        if (j.ve(QStringLiteral("OK"))) j.toca(QStringLiteral("OK"));
        else if (j.ve(QStringLiteral("Fechar"))) j.toca(QStringLiteral("Fechar"));
        else j.fechaJanela();
        j.assenta();
    }
    return houve;
}

// The table's total as so many coffees at 0,80 €, the most shown; -1 when none is shown.
inline int cafesNoTotal(Jornada& j, int ate = 6)
{
    for (int k = ate; k >= 0; --k)
        if (j.ve(QStringLiteral("%1,%2 €").arg(k * 80 / 100).arg(k * 80 % 100, 2, 10, QLatin1Char('0')))) return k;
    return -1;
}

// A coffee at table `mesa` and its Total, as an operator goes on when a message comes: each
// message is read and closed, and the sale is given up at the first. A try refused before
// leaves its coffee on the table: the total awaited is one coffee more than the table had.
inline Tentativa tentaVenda(Jornada& j, const QString& mesa)
{
    Tentativa t;
    int passo = 0;
    int cafes = 0;
    for (int i = 0; i < 600 && passo < 4; ++i) {
        if (fechaAvisos(j, t)) return t;
        if (passo == 0 && j.ve(mesa) && !j.ve(QStringLiteral("Fechar Menu"))) {
            j.toca(mesa);
            passo = 1;
        } else if (passo == 0 && j.ve(QStringLiteral("Mercearia"))) {
            j.toca(QStringLiteral("Mesas / Produtos"));
        } else if (passo == 1 && j.ve(QStringLiteral("Mercearia"))) {
            cafes = std::max(0, cafesNoTotal(j));
            if (!j.ve(QStringLiteral("Café"))) j.toca(QStringLiteral("Cafetaria"));
            j.toca(QStringLiteral("Café"));
            passo = 2;
        } else if (passo == 2 && cafesNoTotal(j, cafes + 1) == cafes + 1) {
            j.toca(QStringLiteral("Total"));
            passo = 3;
        } else if (passo == 3 && j.ve(QStringLiteral("0,00 €"))) {
            passo = 4;
        } else {
            j.pausa(200);
        }
    }
    fechaAvisos(j, t);
    t.vendeu = passo == 4 && t.avisos.isEmpty();
    if (passo < 4 && t.avisos.isEmpty()) throw Falha("the sale neither ended nor was refused: " + j.ecra().toStdString());
    return t;
}

// Sales tried again while the messages do not yet say `esperado` (a notice of another kind
// comes first), at most three times; what every try said.
inline Tentativa tentaAte(Jornada& j, const QString& mesa, const QString& esperado)
{
    Tentativa t;
    for (int i = 0; i < 3 && !t.vendeu && !t.avisos.contains(esperado); ++i) {
        Tentativa mais;
        try {
            mais = tentaVenda(j, mesa);
        } catch (const Falha& f) {
            // What the tries before said goes with it.
            throw Falha(std::string(f.what()) + "\nthe tries before said: " + t.avisos.toStdString());
        }
        t.vendeu = mais.vendeu;
        t.avisos += mais.avisos;
    }
    return t;
}

// A start that goes as far as its sale screen: the messages of its start read and closed, the
// operator logged in.
inline QString arranca(Jornada& j, const QString& codigo, const QString& senha)
{
    Tentativa t;
    // The login is drawn before the start's checks end and takes no touch until they do: its
    // user lists, filled once it is ready, say the notices are over.
    const auto pronto = [&] {
        return j.janelaTopo() == u"Entrada em Sessão" && (j.ve(codigo) || j.haCelula(codigo));
    };
    j.esperaQue([&] { return pronto() || (fechaAvisos(j, t), false); }, QStringLiteral("the login"), 90000);
    j.entra(codigo, senha);
    return t.avisos;
}

// The ticket printer's definition pointed at `saida`, the rest of it as it was; what it named
// before (empty when the file could not be rewritten).
inline QString apontaTalao(Jornada& j, const QString& saida)
{
    QFile f(QDir(j.pasta()).filePath(QStringLiteral("TALAO80.txt")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    f.close();
    QString antes;
    for (QString& l : linhas)
        if (l.startsWith(QLatin1String("PRINTER="))) antes = l.mid(8), l = QStringLiteral("PRINTER=") + saida;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(linhas.join(QStringLiteral("\r\n")).toLatin1()) < 0) return {};
    return antes;
}

// The sale point's connection (its InstDV.txt's first line), by key in capitals.
inline QHash<QString, QString> ligacaoPosto(const Jornada& j)
{
    QHash<QString, QString> r;
    for (const QString& d : QString::fromUtf8(j.ficheiro(QStringLiteral("InstDV.txt"))).section(u'\n', 0, 0).trimmed().split(u';'))
        r.insert(d.section(u'=', 0, 0).trimmed().toUpper(), d.section(u'=', 1));
    return r;
}

// The company's register of issued numbers on SQLite: its file beside the company's (empty
// when there is not one file of it).
inline QString ficheiroRegisto(const Jornada& j)
{
    const QDir d(j.pasta());
    const QStringList r = d.entryList({QStringLiteral("RegistoNumeros-*.db")}, QDir::Files);
    return r.size() == 1 ? d.filePath(r.front()) : QString();
}

} // namespace jornada
