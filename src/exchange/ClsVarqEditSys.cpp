/*
 * Moves the bodies of archived documents between the database, the disk and the desktop's
 * programs. A kind number, tipo, picks the table, the key and the file prefix; a packed body is a
 * ZIP with one .txt entry named from the prefix and the id. Files are written through gravaTudo,
 * and temporary paths are noted in apagar_ until RemoveAllFiles deletes them. GetDocumento
 * delivers a body unpacked; Versionar starts from that, packs it again if asked under the new
 * version's id, and stores it in a transaction.
 */
#include "exchange/ClsVarqEditSys.h"

#include "base/ExecutaEEspera.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "exchange/FalhaTroca.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"
#include "users/cls2004UserFact.h"

#include <QDate>
#include <QTime>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

namespace {

// Bodies are held whole in memory; a cap keeps a damaged row from exhausting it.
constexpr qint64 kVarqMaxCorpo = 512LL * 1024 * 1024;

// The same name serves the temporary file and the entry inside the ZIP: kind 2 with id 57 gives
// TMP_DOC_57.txt. Packing and unpacking both build it here, so a changed prefix would no longer
// match the entries of bodies already stored.
QString varqPrefixo(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("TMP_VER_");
    case 1: return QStringLiteral("TMP_ANX_");
    case 2: return QStringLiteral("TMP_DOC_");
    case 3: return QStringLiteral("TMP_PRD_");
    default: return QStringLiteral("TMP_MOD_");
    }
}

// The one file of a ZIP body (the one named nome when there are several); false with the reason.
bool varqExpande(const QByteArray& zipado, const QString& nome, QByteArray& saida, QString& erro)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(zipado.constData(), zip_uint64_t(zipado.size()), 0, &ze);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
    if (!z) {
        erro = QString::fromUtf8(zip_error_strerror(&ze));
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it, and zip_discard frees it.
        if (src) zip_source_free(src);
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    zip_int64_t i = zip_name_locate(z, nome.toUtf8().constData(), ZIP_FL_NOCASE);
    // An archive with a single entry is accepted whatever that entry is called.
    if (i < 0 && zip_get_num_entries(z, 0) == 1) i = 0;
    zip_stat_t st;
    zip_file_t* f = i < 0 ? nullptr : (zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(z, zip_uint64_t(i), 0) : nullptr);
    bool ok = false;
    if (!f) erro = QStringLiteral("%1 não está no arquivo").arg(nome);
    else if (st.size > zip_uint64_t(kVarqMaxCorpo)) erro = QStringLiteral("%1 é grande demais").arg(nome);
    else {
        saida.resize(qsizetype(st.size));
        ok = zip_fread(f, saida.data(), st.size) == zip_int64_t(st.size);
        if (!ok) erro = QString::fromUtf8(zip_strerror(z));
    }
    if (f) zip_fclose(f);
    zip_discard(z);
    return ok;
}

// A ZIP of one file nome holding dados; false with the reason.
bool varqComprime(const QByteArray& dados, const QString& nome, QByteArray& saida, QString& erro)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* arquivo = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!arquivo) {
        erro = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    zip_source_keep(arquivo); // read back after the archive is closed
    zip_t* z = zip_open_from_source(arquivo, ZIP_TRUNCATE, &ze);
    bool ok = false;
    if (!z) erro = QString::fromUtf8(zip_error_strerror(&ze));
    else {
        // libzip reads dados only when the archive is closed, so the bytes must stay in place and
        // unchanged until then.
        zip_source_t* f = zip_source_buffer(z, dados.constData(), zip_uint64_t(dados.size()), 0);
        if (!f || zip_file_add(z, nome.toUtf8().constData(), f, ZIP_FL_OVERWRITE) < 0) {
            erro = QString::fromUtf8(zip_strerror(z));
            if (f) zip_source_free(f);
            zip_discard(z);
        } else if (zip_close(z) < 0) {
            erro = QString::fromUtf8(zip_strerror(z));
            // A failed close leaves the archive open, and its message has to be read before the
            // discard frees it.
            zip_discard(z);
        } else ok = true;
    }
    if (ok && zip_source_open(arquivo) == 0) {
        zip_source_seek(arquivo, 0, SEEK_END);
        const zip_int64_t n = zip_source_tell(arquivo);
        zip_source_seek(arquivo, 0, SEEK_SET);
        saida.resize(qsizetype(n));
        ok = n >= 0 && zip_source_read(arquivo, saida.data(), zip_uint64_t(n)) == n;
        zip_source_close(arquivo);
        if (!ok) erro = QStringLiteral("arquivo ilegível");
    } else if (ok) {
        ok = false;
        erro = QStringLiteral("arquivo ilegível");
    }
    // Gives up the reference kept above; the archive's own went with its close or discard.
    zip_source_free(arquivo);
    zip_error_fini(&ze);
    return ok;
}

using platform::Falha;
using platform::Resultado;

// The disk's or the desktop's failure: what the operator always read, the system's words apart.
Resultado falhaDoSistema(const QString& texto) { return platform::falhaDaMensagem(Falha::Motor, texto); }
// The operator's text put after a title of the old messages ("FALHA AO GRAVAR FICHEIRO:..."), as they read.
Resultado sob(const QString& titulo, const Resultado& r) { return r ? r : Resultado::falha(r.tipo(), titulo + r.texto(), r.textoMotor()); }

} // namespace

// A relative temporary folder is taken from the program's folder; QDir::filePath returns an
// absolute one as it is.
ClsVarqEditSys::ClsVarqEditSys()
    : DirTmp(QDir(DV2004RotinasBase::PastaPrograma()).filePath(config::configBase().PastaTmp()))
{
}

QString ClsVarqEditSys::Temporario(int tipo, int id, const QString& extensao) const
{
    return QDir(DirTmp).filePath(varqPrefixo(tipo) + QString::number(id) + extensao);
}

QString ClsVarqEditSys::TabelaCorpo(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("ArqVersao");
    case 1: return QStringLiteral("ArqAnexo");
    case 2: return QStringLiteral("ArqDocumento");
    case 3: return QStringLiteral("ArqLinha");
    default: return QStringLiteral("VarqModelo");
    }
}

// Keeps one entry per path, letter case apart, with the latest spelling. The file need not exist
// yet, which lets callers note it before they write.
void ClsVarqEditSys::AddToDelete(const QString& caminho)
{
    for (QString& c : apagar_)
        if (c.compare(caminho, Qt::CaseInsensitive) == 0) {
            c = caminho;
            return;
        }
    apagar_ << caminho;
}

// Lifts the read-only mode that gravaTudo may have set, then removes. The outcome is not looked at
// and the list is not emptied, so a later call goes through the same paths again.
void ClsVarqEditSys::RemoveAllFiles()
{
    for (const QString& c : apagar_) {
        QFile::setPermissions(c, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(c);
    }
}

// conteudo is replaced only after a successful read; on failure it keeps what it had.
Resultado ClsVarqEditSys::ReadFicheiro(const QString& caminho, QByteArray& conteudo)
{
    QString erro;
    const std::optional<QByteArray> b = platform::readFile(caminho, kVarqMaxCorpo, &erro);
    if (!b) return falhaDoSistema(QStringLiteral("FALHA AO LER FICHEIRO:") + erro);
    conteudo = *b;
    return {};
}

Resultado ClsVarqEditSys::gravaTudo(const QString& caminho, const QByteArray& conteudo, bool soLeitura)
{
    // An archived document is the company's: readable by this user alone, from its first byte
    // (the writer keeps the mode the file had, so a new one is made owner-only first). A
    // read-only copy of an earlier run is replaced too.
    bool criado = false;
    if (QFileInfo::exists(caminho)) {
        QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        // O_EXCL makes the open fail if anything, even a dangling link, already has the name, so
        // criado is true only for a file made by this call. Only such a file is removed again when
        // the write fails.
        const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        criado = fd >= 0;
        if (criado) ::close(fd);
    }
    if (QString erro; !platform::writeFile(caminho, conteudo, &erro)) {
        if (criado) QFile::remove(caminho);
        return falhaDoSistema(erro);
    }
    if (soLeitura) QFile::setPermissions(caminho, QFile::ReadOwner);
    return {};
}

// For temporary files: the path is noted before the write, so RemoveAllFiles also tries one whose
// write failed. WriteDocumento writes the same way without noting the path.
Resultado ClsVarqEditSys::WriteFicheiro(const QString& caminho, const QByteArray& conteudo, bool soLeitura)
{
    AddToDelete(caminho);
    return sob(QStringLiteral("FALHA AO GRAVAR FICHEIRO:"), gravaTudo(caminho, conteudo, soLeitura));
}

// Texts for the result codes of the Windows shell. EditarDocumento passes 2, 3 or 31 itself, or
// the exit code of the command it ran; an unlisted code such as 4 gets the general text with its
// number.
QString ClsVarqEditSys::MensagemShell(int codigo)
{
    switch (codigo) {
    case 0: return QStringLiteral("Sistema está a ficar sem memória ou sem recursos");
    case 2: return QStringLiteral("O ficheiro indicado não foi encontrado.");
    case 3: return QStringLiteral("O caminho indicado não existe.");
    case 5: return QStringLiteral("O sistema operativo recusou o acesso ao ficheiro.");
    case 8: return QStringLiteral("Não existe memória suficiente para executar esta operação.");
    case 11: return QStringLiteral("Ficheiro inválido (*.exe não identificado).");
    case 26: return QStringLiteral("Erro de violação de partilha do ficheiro.");
    case 27: return QStringLiteral("O nome do ficheiro associado está incompleto ou é inválido.");
    case 28: return QStringLiteral("A Transação DDE não foi completada devido a excesso de tempo");
    case 29: return QStringLiteral("A transacção DDE falhou.");
    case 30: return QStringLiteral("A Transacção DDE não foi completada porque outra transacção DDE estava a ser processada.");
    case 31: return QStringLiteral("Não existe nenhuma aplicação associada a este tipo de ficheiro.");
    case 32: return QStringLiteral("A DLL especificada ou necessária não foi encontrada.");
    default: return QStringLiteral("Erro nº %1: Falha ao carregar o ficheiro.").arg(codigo);
    }
}

// Two separate steps: criar writes the file, abrir prints or opens it. Without criar the file must
// exist already, and conteudo, soLeitura and registar have no effect.
Resultado ClsVarqEditSys::EditarDocumento(bool criar, bool soLeitura, const QString& caminho, const QByteArray& conteudo,
                                          bool imprimir, bool registar, bool abrir)
{
    if (criar) {
        if (registar) AddToDelete(caminho);
        if (const Resultado f = gravaTudo(caminho, conteudo, soLeitura); !f)
            return Resultado::falha(Falha::Motor, QStringLiteral("FALHA GRAVE A EDITAR FICHEIRO\r\n(") + f.texto() + u')', f.textoMotor());
    }
    if (!abrir) return {};
    // Code 2 when the folder is there but the file is not, 3 when the folder is missing too.
    if (!QFileInfo(caminho).isFile())
        return Resultado::falha(Falha::Motor, MensagemShell(QFileInfo(QFileInfo(caminho).absolutePath()).isDir() ? 2 : 3));
    // The desktop's program for the file's type; the file itself is only ever an argument
    // ("--" keeps a name that begins with "-" from reading as an option of lp).
    const QString abs = QFileInfo(caminho).absoluteFilePath();
    const platform::ResultadoDe<int> r = imprimir ? DV2004RotinasBase::ExecutaComando(QStringLiteral("lp"), {QStringLiteral("--"), abs})
                                                  : DV2004RotinasBase::ExecutaComando(QStringLiteral("xdg-open"), {abs});
    if (!r) return Resultado::falha(r.resultado().tipo(), MensagemShell(31), r.resultado().paraRegisto());
    if (*r == 0) return {};
    // xdg-open: 2 the file is missing, 3 no program for the type, 4 the program failed.
    return Resultado::falha(Falha::Motor, MensagemShell(*r == 3 ? 31 : *r));
}

// With usaFlag the caller's zipado decides whether the body is packed, otherwise the row's own
// Zipado. A packed body of kind 2, id 57, is written to TMP_DOC_57.zip, its entry is expanded into
// TMP_DOC_57.txt, and that file is read into conteudo.
Resultado ClsVarqEditSys::GetDocumento(db::Connection& cn, int tipo, const QString& bd, int id, QByteArray& conteudo, bool usaFlag,
                                       bool zipado)
{
    try {
        static const char* colunas[] = {"ObjVersao", "ObjAnexo", "ObjVarq", "ObjLin"};
        static const char* chaves[] = {"IdVersao", "IdAnexo", "IdVarq", "IdLin"};
        // Settled before the arrays are indexed: they have entries for 0 to 3 only, and the
        // conditional below evaluates just the chosen branch.
        const bool modelo = tipo < 0 || tipo > 3;
        const QString sql = modelo ? QStringLiteral("SELECT ObjModelo AS Objecto, 0 AS Zipado FROM VarqModelo WHERE IdModelo = ?")
                                   : QStringLiteral("SELECT %1 AS Objecto, Zipado FROM %2 WHERE %3 = ?")
                                         .arg(QLatin1String(colunas[tipo]), TabelaCorpo(tipo), QLatin1String(chaves[tipo]));
        Q_UNUSED(bd); // one database holds every body here
        const db::Recordset r = cn.Query(sql, {id});
        if (r.Eof()) return Resultado::recusada(QStringLiteral("Documento/Anexo não encontrado"));
        const QByteArray guardado = r.Value(0).toByteArray();
        // The template query supplies a constant 0, so a template counts as packed only when the
        // caller says so through usaFlag.
        const bool comprimido = usaFlag ? zipado : (!modelo && r.Text(1).trimmed() == u"1");
        if (!comprimido) {
            conteudo = guardado;
            return {};
        }
        if (Resultado w = WriteFicheiro(Temporario(tipo, id, QStringLiteral(".zip")), guardado, false); !w) return w;
        const QString nome = varqPrefixo(tipo) + QString::number(id) + QStringLiteral(".txt");
        QByteArray expandido;
        QString erro;
        if (!varqExpande(guardado, nome, expandido, erro)) return Resultado::falha(Falha::Motor, QStringLiteral("FALHA A LER FICHEIRO:") + erro, erro);
        const QString txt = Temporario(tipo, id, QStringLiteral(".txt"));
        if (Resultado w = WriteFicheiro(txt, expandido, false); !w) return w;
        return ReadFicheiro(txt, conteudo);
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("FALHA A LER FICHEIRO:"));
    }
}

// Kinds outside 0 to 3 give an empty name as a success, without a query; a missing row is a
// refusal.
platform::ResultadoDe<QString> ClsVarqEditSys::GetBDArquivo(db::Connection& cn, int tipo, int id)
{
    static const char* tabelas[] = {"VarqVersao", "VarqAnexo", "Varq", "VarqLinha"};
    // The key of kind 3 is IdGLin in VarqLinha but IdLin in ArqLinha, which GetDocumento reads, so
    // the two methods cannot share one list.
    static const char* chaves[] = {"IdVersao", "IdAnexo", "IdVarq", "IdGLin"};
    if (tipo < 0 || tipo > 3) return QString();
    try {
        const db::Recordset r = cn.Query(QStringLiteral("SELECT BD FROM %1 WHERE %2 = ?").arg(QLatin1String(tabelas[tipo]), QLatin1String(chaves[tipo])), {id});
        if (r.Eof()) return Resultado::recusada(QStringLiteral("BD arquivo - Registo não existe:"));
        return r.Text(0).trimmed();
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("BD arquivo - "));
    }
}

// The body is complete in memory before destino is touched, so a failed read leaves an existing
// file there as it was.
Resultado ClsVarqEditSys::ExportDocumento(db::Connection& cn, int tipo, int id, const QString& destino, const QString& bd)
{
    QByteArray b;
    if (Resultado r = GetDocumento(cn, tipo, bd, id, b); !r) return r;
    return WriteDocumento(destino, b);
}

Resultado ClsVarqEditSys::WriteDocumento(const QString& caminho, const QByteArray& conteudo)
{
    return sob(QStringLiteral("FALHA AO ESCREVER DOCUMENTO:"), gravaTudo(caminho, conteudo, false));
}

// When packing, the plain copy and the ZIP are both written as temporary files, and the result is
// read back from the ZIP. The parameters run id, tipo, the reverse of GetDocumento.
Resultado ClsVarqEditSys::ReadFicheiroZip(bool comprimir, int id, int tipo, const QString& caminho, QByteArray& conteudo)
{
    QByteArray lido;
    if (Resultado r = ReadFicheiro(caminho, lido); !r) return r;
    if (!comprimir) {
        conteudo = lido;
        return {};
    }
    // Kinds 0, 1 and 3 keep their prefix; every other compresses as a document.
    const int k = (tipo == 0 || tipo == 1 || tipo == 3) ? tipo : 2;
    const QString nome = varqPrefixo(k) + QString::number(id) + QStringLiteral(".txt");
    const QString texto = Temporario(k, id, QStringLiteral(".txt"));
    const QString arquivo = Temporario(k, id, QStringLiteral(".zip"));
    AddToDelete(texto);
    const QString titulo = QStringLiteral("FALHA AO LER FICHEIRO:");
    if (Resultado r = gravaTudo(texto, lido, false); !r) return sob(titulo, r);
    QByteArray z;
    if (QString erro; !varqComprime(lido, nome, z, erro)) return falhaDoSistema(titulo + erro);
    if (Resultado r = gravaTudo(arquivo, z, false); !r) return sob(titulo, r);
    AddToDelete(arquivo);
    return ReadFicheiro(arquivo, conteudo);
}

// Packs conteudo in place, in memory only. On failure it is left untouched, which Versionar relies
// on to store the body unpacked.
Resultado ClsVarqEditSys::GeraFicheiroZip(int id, int tipo, QByteArray& conteudo)
{
    // Kinds 0, 1 and 3 keep their prefix; every other compresses as a document.
    const int k = (tipo == 0 || tipo == 1 || tipo == 3) ? tipo : 2;
    QByteArray z;
    QString erro;
    if (!varqComprime(conteudo, varqPrefixo(k) + QString::number(id) + QStringLiteral(".txt"), z, erro))
        return Resultado::falha(Falha::Motor, QStringLiteral("FALHA COMPRIMIR FICHEIRO:") + erro, erro);
    conteudo = z;
    return {};
}

// Copies the current body of document idVarq, kind 2, into a new version. The body is read first,
// so a document that cannot be read starts no transaction.
Resultado ClsVarqEditSys::Versionar(db::Connection& cn, int idVarq, const QString& bd, bool comprimir, const QString& tipoFicheiro,
                                    const QString& notas)
{
    const QString antes = QStringLiteral("FALHA A PESQUISAR DOCUMENTO:");
    QByteArray corpo;
    if (Resultado r = GetDocumento(cn, 2, bd, idVarq, corpo); !r) return r;
    try {
        db::Transaccao t(cn);
        if (!t.ok()) return exchange::falhaCn(cn, antes);
        // NumVersao starts at 0 and is set by the next statement. The identity is needed first:
        // the update, the ZIP's entry name and the body row all use it.
        const long long idVersao = cn.InsertIdentity(
            QStringLiteral("VarqVersao"), QStringLiteral("IdVersao"),
            {{QStringLiteral("IdVarq"), idVarq}, {QStringLiteral("NumVersao"), 0}, {QStringLiteral("ObsVersao"), notas},
             {QStringLiteral("TipoObjVersao"), tipoFicheiro}, {QStringLiteral("ZipObjVersao"), comprimir ? 1 : 0},
             {QStringLiteral("BD"), BDDocumentos}});
        if (idVersao <= 0) return exchange::falhaCn(cn, antes);
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        // The new row, still 0, is part of the MAX: a first version gets 0 + 1 = 1, and after
        // versions 1 to 3 the next gets 4.
        cn.Exec(QStringLiteral("UPDATE VarqVersao SET NumVersao = (SELECT COALESCE(MAX(NumVersao), 0) + 1 FROM VarqVersao WHERE IdVarq = ?), "
                               "DtVersao = ?, Registo = ?, ControloData = ?, ControloHora = ?, ControloUser = ? WHERE IdVersao = ?"),
                {idVarq, hoje, hoje, hoje, QTime::currentTime().toString(QStringLiteral("HH:mm")),
                 QString(users::userFact().CODIGO).replace(u'\'', u'´'), idVersao});
        // A body that would not compress is kept as it is, and flagged so.
        const bool zipado = comprimir && GeraFicheiroZip(int(idVersao), 0, corpo).ok();
        // The row was inserted with the flag asked for, so it is corrected when packing failed.
        // The packed entry is named from kind 0 and idVersao, the name GetDocumento looks for.
        if (comprimir && !zipado) cn.Exec(QStringLiteral("UPDATE VarqVersao SET ZipObjVersao = 0 WHERE IdVersao = ?"), {idVersao});
        // Zipado records how the body was really stored, and GetDocumento goes by it. The INSERT
        // runs only when there was no body row to update.
        if (cn.Exec(QStringLiteral("UPDATE ArqVersao SET ObjVersao = ?, Zipado = ? WHERE IdVersao = ?"), {corpo, zipado ? 1 : 0, idVersao}) == 0)
            cn.Exec(QStringLiteral("INSERT INTO ArqVersao (IdVersao, ObjVersao, Zipado) VALUES (?, ?, ?)"), {idVersao, corpo, zipado ? 1 : 0});
        if (!t.Commit()) return exchange::falhaCn(cn, antes);
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, antes);
    }
}
