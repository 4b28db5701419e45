#include "base/TrabalhoCopia.h"

#include "base/ClsCopyFiles.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "platform/MotivoFalha.h"
#include "platform/Val.h"
#include "db/ConnectionString.h"
#include "db/SqliteFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using platform::Falha;
using platform::Resultado;

namespace {

// The value after the first key (exact case) up to the next ";" or the end; found tells
// whether the key is there.
QString valorItem(const QString& linha, const QString& chave, bool* found = nullptr)
{
    const qsizetype p = linha.indexOf(chave);
    if (found) *found = p >= 0;
    if (p < 0) return {};
    const qsizetype i = p + chave.size();
    const qsizetype f = linha.indexOf(u';', i);
    return f < 0 ? linha.mid(i) : linha.mid(i, f - i);
}

// The stored password of line 1: "[DV]" to the end of the line, else up to ";".
QString senhaGuardada(const QString& linha)
{
    const qsizetype dv = linha.indexOf(QStringLiteral("PWD=[DV]"));
    if (dv >= 0) return linha.mid(dv + 4);
    return valorItem(linha, QStringLiteral("PWD="));
}

} // namespace

Resultado TrabalhoCopia::LoadConfiguracao(const QString& ficheiro, bool paraCorrer, const QDateTime& agora)
{
    titulo_ = QStringLiteral("Processar Cópias");
    prefixo_.clear();
    zip_.clear();
    pastaCopy_.clear();
    ligacao_.clear();
    bases_.clear();
    zipar_.clear();
    copiar_.clear();
    dias_ = 0;
    eliminar_ = false;
    compress_ = false;
    tempoCn_ = 45;
    Server.clear();
    User.clear();
    Senha.clear();
    baseDados_ = QStringLiteral("master");
    linhaLigacao_.clear();
    Ficheiro = ficheiro;

    const QString dia = agora.toString(QStringLiteral("yyyyMMdd")), mes = agora.toString(QStringLiteral("yyyyMM")),
                  hora = agora.toString(QStringLiteral("HHmm"));
    QString erro;
    const auto linhas = platform::TextFile::readLines(ficheiro, &erro);
    if (!linhas) return platform::falhaDaMensagem(Falha::Motor, QStringLiteral("LER CONFIGURAÇÃO: ") + erro);
    const auto macros = [&](QString v) {
        if (paraCorrer) {
            for (const char* m : {"![D]", "![d]"}) v.replace(QLatin1String(m), dia);
            for (const char* m : {"![M]", "![m]"}) v.replace(QLatin1String(m), mes);
            for (const char* m : {"![T]", "![t]"}) v.replace(QLatin1String(m), hora);
        }
        return v;
    };
    const auto numero = [](const QString& v) { return std::nearbyint(platform::Val(v)); };
    for (const QString& l : *linhas) {
        if (l.size() < 2) continue;
        const QString k = l.left(2).toUpper();
        const QString v = l.mid(2);
        if (k == u"W=") {
            const double n = numero(v);
            tempoCn_ = n < 45 ? 45 : n > 2147483647.0 ? 2147483647 : int(n);
        } else if (k == u"F=") zipar_ << macros(v);
        else if (k == u"C=") copiar_ << macros(v);
        else if (k == u"B=") bases_ << v;
        else if (k == u"T=") titulo_ = v;
        else if (k == u"L=") prefixo_ = macros(v);
        else if (k == u"A=") pastaCopy_ = v;
        else if (k == u"D=") zip_ = macros(v);
        else if (k == u"@=") compress_ = true;
        else if (k == u"E=") eliminar_ = numero(v) == 1;
        else if (k == u"N=") {
            const double n = numero(v);
            if (n < -32768 || n > 32767)
                return Resultado::recusada(QStringLiteral("LER CONFIGURAÇÃO: ") + QStringLiteral("N=%1 fora dos limites").arg(v));
            dias_ = int(n);
        }
    }
    return {};
}

QStringList TrabalhoCopia::LinhasConfiguracao() const
{
    QStringList l;
    if (!titulo_.trimmed().isEmpty()) l << QStringLiteral("T=") + titulo_;
    for (const QString& b : bases_) l << QStringLiteral("B=") + b;
    if (!prefixo_.trimmed().isEmpty()) l << QStringLiteral("L=") + prefixo_;
    for (const QString& f : zipar_) l << QStringLiteral("F=") + f;
    if (!zip_.trimmed().isEmpty()) l << QStringLiteral("D=") + zip_;
    for (const QString& c : copiar_) l << QStringLiteral("C=") + c;
    if (!pastaCopy_.trimmed().isEmpty()) l << QStringLiteral("A=") + pastaCopy_;
    if (eliminar_) l << QStringLiteral("E=1") << QStringLiteral("N=") + QString::number(dias_);
    if (compress_) l << QStringLiteral("@=1");
    l << QStringLiteral("W=") + QString::number(tempoCn_ < 45 ? 45 : tempoCn_);
    return l;
}

Resultado TrabalhoCopia::GravarConfiguracao(const QString& ficheiro) const
{
    // CR LF between the lines, none after the last, as the editor saves it.
    QString erro;
    if (platform::TextFile::writeText(ficheiro, LinhasConfiguracao().join(u'\n'), false, &erro)) return {};
    return platform::falhaDaMensagem(Falha::Motor, erro);
}

Resultado TrabalhoCopia::LoadLigacaoINSTDV(const QString& ficheiro)
{
    QString erro;
    const auto linhas = platform::TextFile::readLines(ficheiro, &erro, 64 * 1024);
    if (!linhas) return platform::falhaDaMensagem(Falha::Motor, QStringLiteral("LER LIGAÇÃO: ") + erro);
    if (linhas->isEmpty() || linhas->first().isEmpty())
        return Resultado::recusada(QStringLiteral("LER LIGAÇÃO: ") + QStringLiteral("%1 está vazio").arg(ficheiro));
    linhaLigacao_ = linhas->first();
    bool tem = false;
    const QString bd = valorItem(linhaLigacao_, QStringLiteral("DATABASE="), &tem);
    baseDados_ = tem ? bd : QStringLiteral("master");
    Server = valorItem(linhaLigacao_, QStringLiteral("SERVER="));
    User = valorItem(linhaLigacao_, QStringLiteral("UID="));
    Senha = DescriptarSenha(senhaGuardada(linhaLigacao_));
    return {};
}

QString TrabalhoCopia::GetConnectionDados(bool)
{
    QString l = linhaLigacao_;
    bool tem = false;
    const QString servidor = valorItem(l, QStringLiteral("SERVER="));
    QString bd = valorItem(l, QStringLiteral("DATABASE="), &tem);
    if (!tem) bd = QStringLiteral("master");
    const QString uid = valorItem(l, QStringLiteral("UID="));
    const QString pwd = senhaGuardada(l);
    for (const auto& [k, v] : {std::pair{QStringLiteral("SERVER="), servidor}, {QStringLiteral("DATABASE="), bd},
                               {QStringLiteral("UID="), uid}, {QStringLiteral("PWD="), pwd}}) {
        l.remove(k + v + u';');
        l.remove(k + v);
    }
    l += QStringLiteral("SERVER=") + Server + QStringLiteral(";DATABASE=") + baseDados_ + QStringLiteral(";UID=") + User
         + QStringLiteral(";PWD=") + EncriptarSenha(Senha);
    linhaLigacao_ = l;
    return l;
}

Resultado TrabalhoCopia::GravarLigacao(const QString& ficheiro, const QDateTime& agora)
{
    const QString nota = QStringLiteral(" CRIADO EM ") + agora.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" ÀS ")
                         + agora.toString(QStringLiteral("HH:mm:ss"));
    QString erro;
    if (platform::TextFile::writeLines(ficheiro, {GetConnectionDados(), QString(), QString(53, u'='), nota}, false, &erro)) return {};
    return platform::falhaDaMensagem(Falha::Motor, erro);
}

QString TrabalhoCopia::EncriptarSenha(const QString& senha, const QTime& instante)
{
    return DV2004RotinasBase::CifraSenhaNoInstante(senha, instante);
}

QString TrabalhoCopia::DescriptarSenha(const QString& guardado)
{
    return DV2004RotinasBase::DecifraSenhaLigacao(guardado);
}

Resultado TrabalhoCopia::LoadAllCfg(const QString& ficheiroLigacao, const QString& ficheiroJob, bool processar,
                                    const QDateTime& agora)
{
    if (Resultado r = LoadConfiguracao(ficheiroJob, processar, agora); !r) return r;
    // The server connection: the program's main connection string when it runs (the
    // connection file's first line, already deciphered by the start routine), else the file's.
    if (QFileInfo::exists(ficheiroLigacao)) {
        if (Resultado r = LoadLigacaoINSTDV(ficheiroLigacao); !r) return r;
        ligacao_ = DV2004RotinasBase::DescodificaSenhaLigacao(linhaLigacao_.trimmed());
    }
    if (!DV2004RotinasBase::Valores().LigacaoPrincipal.isEmpty()) ligacao_ = DV2004RotinasBase::Valores().LigacaoPrincipal;
    if (ligacao_.isEmpty()) return Resultado::recusada(QStringLiteral("LER LIGAÇÃO: ") + QStringLiteral("%1 não existe").arg(ficheiroLigacao));
    return {};
}

QString TrabalhoCopia::MostraConfiguracao() const
{
    const QString sep(63, u'-');
    QString r;
    const auto linha = [&r](const QString& t) { r += t + QStringLiteral("\r\n"); };
    if (TemBDS()) {
        linha(sep);
        linha(QStringLiteral("BACKUPS DAS BASE DE DADOS :"));
        for (const QString& b : bases_) linha(QStringLiteral("       >") + b + QStringLiteral(" --> ") + prefixo_ + b + QStringLiteral(".BAK"));
        if (compress_) linha(QStringLiteral("<<Usa compressão do SQL ao realizar o Backup>>"));
    }
    if (!zip_.trimmed().isEmpty() && TemZIP()) {
        linha(sep);
        linha(QStringLiteral("COMPACTAR PARA O ARQUIVO [ ") + zip_ + QStringLiteral(" ]"));
        linha(QStringLiteral("os seguintes ficheiros: "));
        for (const QString& f : zipar_) linha(QStringLiteral("       >") + f);
    }
    if (TemCopy()) {
        linha(sep);
        linha(QStringLiteral("COPIAR PARA A PASTA [ ") + pastaCopy_ + QStringLiteral(" ]"));
        for (const QString& c : copiar_) linha(QStringLiteral("       >") + c);
        if (eliminar_) linha(QStringLiteral("       > Eliminar ficheiros com mais do que ") + QString::number(dias_) + QStringLiteral(" dias "));
    }
    linha(sep);
    return r;
}

Resultado TrabalhoCopia::ExecutarBackups()
{
    info(QStringLiteral("Executar BACKUP's..."));
    if (ligacao_.isEmpty()) return Resultado::recusada(QStringLiteral("Ligação ao Servidor não Definida."));
    const db::ConnectionParams principal = db::parseConnectionString(ligacao_);
    // The job's panel is its log: a failure names its database (the engine's or pg_dump's words apart).
    const auto comNome = [](const Resultado& r, const QString& nome) { return r.paraRegisto().contains(nome) ? r : r.comContexto(nome); };
    // Each name is its own database on the main connection's server.
    const auto copia = [&](const QString& nome) -> Resultado {
        const QString destino = prefixo_ + nome + QStringLiteral(".BAK");
        if (Cancelar && Cancelar()) return Resultado::falha(Falha::Cancelada, nome + QStringLiteral(": Cancelado pelo utilizador"));
        const platform::ResultadoDe<db::ConnectionParams> alvo = CopiaSeguranca::BaseDadosNomeada(principal, nome);
        const Resultado r = alvo ? CopiaSeguranca::CopiaBaseDados(*alvo, destino, Cancelar, OnProgresso) : alvo.resultado();
        if (!r) return comNome(r, nome);
        info(QStringLiteral(" OK!"));
        if (AposBackup) AposBackup(db::databaseName(*alvo), QFileInfo(destino).absoluteFilePath());
        return {};
    };
    if (OnBegin) OnBegin(int(bases_.size()));
    for (const QString& b : bases_) {
        if (b.contains(u'*') || b.contains(u'?') || b.contains(u'%')) {
            info(QStringLiteral("  >>> ") + b);
            const platform::ResultadoDe<QStringList> nomes = CopiaSeguranca::BasesDadosQueCombinam(ligacao_, b);
            if (!nomes) return nomes.resultado().comContexto(b);
            if (OnAddOp) OnAddOp(int(nomes->size()));
            for (const QString& n : *nomes) {
                if (OnExecute) OnExecute();
                if (OnInformacaoLinha) OnInformacaoLinha(QStringLiteral("      ->") + n + QStringLiteral("..."));
                if (Resultado r = copia(n); !r) return r;
            }
            continue;
        }
        if (OnExecute) OnExecute();
        if (OnInformacaoLinha) OnInformacaoLinha(QStringLiteral("  >") + b + QStringLiteral("..."));
        if (Resultado r = copia(b); !r) return r;
    }
    return {};
}

Resultado TrabalhoCopia::CriarFicheiroZIP()
{
    info(QStringLiteral("Compactar Ficheiros> ") + zip_);
    if (OnBegin) OnBegin(int(zipar_.size()));
    // The earlier archive stays until the new one is whole: the archiver puts it in place.
    QStringList ficheiros;
    for (const QString& f : zipar_) {
        if (OnExecute) OnExecute();
        info(QStringLiteral("Copiar ") + f);
        const QFileInfo fi(f);
        if (fi.fileName().trimmed().isEmpty()) {
            info(QStringLiteral("Erro>") + f + QStringLiteral(" não existe!"));
            continue;
        }
        // A name part with "*" or "?" is a mask over its folder.
        if (fi.fileName().contains(u'*') || fi.fileName().contains(u'?')) {
            for (const QString& n : fi.dir().entryList({fi.fileName()}, QDir::Files, QDir::Name)) ficheiros << fi.dir().filePath(n);
        } else {
            ficheiros << f;
        }
    }
    if (OnBeginZIP) OnBeginZIP();
    Resultado r = CopiaSeguranca::CompactaFicheiros(zip_, ficheiros, FileStatusZIP);
    if (OnEndZIP) OnEndZIP();
    if (!r && ErroComponenteZIP) ErroComponenteZIP(r);
    return r;
}

Resultado TrabalhoCopia::DeleteOldFiles(int dias, const QString& pasta, const QDate& hoje)
{
    const QFileInfoList fs = QDir(pasta).entryInfoList(QDir::Files);
    if (fs.isEmpty()) {
        info(QStringLiteral("Pasta destino não tinha ficheiros..."));
        return {};
    }
    int n = 0;
    for (const QFileInfo& f : fs) {
        // A database in use in that folder, and its journal, are never old files.
        if (db::sqliteEmUso(f.absoluteFilePath()) || db::diarioSqlite(f.absoluteFilePath())) continue;
        if (f.lastModified().date().daysTo(hoje) >= dias) {
            QFile velho(f.absoluteFilePath());
            if (!velho.remove())
                return Resultado::falha(Falha::Motor, QStringLiteral("Erro a eliminar Ficheiros: ") + QStringLiteral("%1").arg(f.fileName()),
                                        velho.errorString());
            ++n;
        }
    }
    info(QStringLiteral("Foram removidos ") + QString::number(n) + QStringLiteral(" ficheiro(s)"));
    return {};
}

Resultado TrabalhoCopia::CopiarFicheirosIndicados()
{
    ClsCopyFiles copia;
    copia.OffLine = true;
    info(QStringLiteral("Executar Copias's..."));
    for (const QString& c : copiar_) {
        info(QStringLiteral("Copiar: ") + c);
        if (Resultado r = copia.FazerACopy(c, pastaCopy_); !r) return r;
    }
    return {};
}
