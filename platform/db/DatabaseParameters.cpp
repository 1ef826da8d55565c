/*
 * Turns a connection's "name=value" lines into the byte buffer that an attach hands to the client
 * library. A table built once maps each bare item name to its client code and to how its value is
 * written: text, a number, or a bare switch. databaseParameterBuffer walks the lines in order,
 * looks each one up, skips the lines that are blank or overridden, and writes the rest. It then
 * adds a login, a default connect timeout and the utf8_filename switch, each only when the lines
 * did not already cover it.
 */
#include "DatabaseParameters.h"

#include "FbApi.h"
#include "ParameterBuffer.h"
#include "ParameterLines.h"
#include "base/Exceptions.h"

#include <QHash>

namespace platform {

namespace {

// Decides how appendLine writes a value: Text through appendShortItem, Number through
// appendShortNumber of the line's parsed number, and Switch as the item code with a zero length
// byte.
enum class ValueKind { Text, Number, Switch };

struct DpbItem {
    int code;
    ValueKind kind;
};

// Each entry is keyed by the bare name as written, for example "page_size", and pairs it with the
// constant isc_dpb_page_size. So the table's keys carry no "isc_dpb_" prefix.
#define DPB_ITEM(name, kind)                                                                                           \
    {                                                                                                                  \
        QStringLiteral(#name),                                                                                         \
        {                                                                                                              \
            isc_dpb_##name, ValueKind::kind                                                                            \
        }                                                                                                              \
    }

// The client's whole list: what the server reads of each item decides its kind.
const QHash<QString, DpbItem> &dpbItems()
{
    // A function-local static, so the table is built on the first call only, and that first build
    // is safe when several threads reach it at once.
    static const QHash<QString, DpbItem> items = {
        DPB_ITEM(cdd_pathname, Text),
        DPB_ITEM(allocation, Number),
        DPB_ITEM(journal, Number),
        DPB_ITEM(page_size, Number),
        DPB_ITEM(num_buffers, Number),
        DPB_ITEM(buffer_length, Number),
        DPB_ITEM(debug, Number),
        DPB_ITEM(garbage_collect, Number),
        DPB_ITEM(verify, Number),
        DPB_ITEM(sweep, Number),
        DPB_ITEM(enable_journal, Switch),
        DPB_ITEM(disable_journal, Switch),
        DPB_ITEM(dbkey_scope, Number),
        DPB_ITEM(number_of_users, Number),
        DPB_ITEM(trace, Number),
        DPB_ITEM(no_garbage_collect, Switch),
        DPB_ITEM(damaged, Number),
        DPB_ITEM(license, Text),
        DPB_ITEM(sys_user_name, Text),
        DPB_ITEM(encrypt_key, Text),
        DPB_ITEM(activate_shadow, Switch),
        DPB_ITEM(sweep_interval, Number),
        DPB_ITEM(delete_shadow, Switch),
        DPB_ITEM(force_write, Number),
        DPB_ITEM(begin_log, Switch),
        DPB_ITEM(quit_log, Switch),
        DPB_ITEM(no_reserve, Number),
        DPB_ITEM(user_name, Text),
        DPB_ITEM(password, Text),
        DPB_ITEM(password_enc, Text),
        DPB_ITEM(sys_user_name_enc, Text),
        DPB_ITEM(interp, Number),
        DPB_ITEM(online_dump, Number),
        DPB_ITEM(old_file_size, Number),
        DPB_ITEM(old_num_files, Number),
        DPB_ITEM(old_file, Text),
        DPB_ITEM(old_start_page, Number),
        DPB_ITEM(old_start_seqno, Number),
        DPB_ITEM(old_start_file, Number),
        DPB_ITEM(drop_walfile, Switch),
        DPB_ITEM(old_dump_id, Number),
        DPB_ITEM(wal_backup_dir, Text),
        DPB_ITEM(wal_chkptlen, Number),
        DPB_ITEM(wal_numbufs, Number),
        DPB_ITEM(wal_bufsize, Number),
        DPB_ITEM(wal_grp_cmt_wait, Number),
        DPB_ITEM(lc_messages, Text),
        DPB_ITEM(lc_ctype, Text),
        DPB_ITEM(cache_manager, Switch),
        DPB_ITEM(shutdown, Number),
        DPB_ITEM(online, Number),
        DPB_ITEM(shutdown_delay, Number),
        DPB_ITEM(reserved, Switch),
        DPB_ITEM(overwrite, Switch),
        DPB_ITEM(sec_attach, Switch),
        DPB_ITEM(disable_wal, Switch),
        DPB_ITEM(connect_timeout, Number),
        DPB_ITEM(dummy_packet_interval, Number),
        DPB_ITEM(gbak_attach, Text),
        DPB_ITEM(sql_role_name, Text),
        DPB_ITEM(set_page_buffers, Number),
        DPB_ITEM(working_directory, Text),
        DPB_ITEM(sql_dialect, Number),
        DPB_ITEM(set_db_readonly, Number),
        DPB_ITEM(set_db_sql_dialect, Number),
        DPB_ITEM(gfix_attach, Switch),
        DPB_ITEM(gstat_attach, Switch),
        DPB_ITEM(set_db_charset, Text),
        DPB_ITEM(gsec_attach, Switch),
        DPB_ITEM(address_path, Text),
        DPB_ITEM(process_id, Number),
        DPB_ITEM(no_db_triggers, Number),
        DPB_ITEM(trusted_auth, Text),
        DPB_ITEM(process_name, Text),
        DPB_ITEM(trusted_role, Switch),
        DPB_ITEM(org_filename, Text),
        DPB_ITEM(utf8_filename, Switch),
        DPB_ITEM(ext_call_depth, Number),
        DPB_ITEM(auth_block, Text),
        DPB_ITEM(client_version, Text),
        DPB_ITEM(remote_protocol, Text),
        DPB_ITEM(host_name, Text),
        DPB_ITEM(os_user, Text),
        DPB_ITEM(specific_auth_data, Text),
        DPB_ITEM(auth_plugin_list, Text),
        DPB_ITEM(auth_plugin_name, Text),
        DPB_ITEM(config, Text),
        DPB_ITEM(nolinger, Switch),
        DPB_ITEM(reset_icu, Switch),
        DPB_ITEM(map_attach, Switch),
        DPB_ITEM(clear_map, Switch),
    };
    return items;
}

#undef DPB_ITEM

void appendLine(QByteArray &dpb, const DpbItem &item, const QString &line)
{
    const QString value = parameterValue(line);
    switch (item.kind) {
    case ValueKind::Text:
        // Values go as they stand: a password may begin or end with blanks.
        appendShortItem(dpb, item.code, item.code == isc_dpb_lc_ctype ? value.trimmed() : value);
        return;
    case ValueKind::Number:
        appendShortNumber(dpb, item.code, parameterNumber(line));
        return;
    case ValueKind::Switch:
        // A switch line may end in "=" with nothing after it, or only blanks. Any other value
        // raises, so "nolinger=1" is refused rather than silently dropped.
        if (!value.trimmed().isEmpty())
            throw EDatabaseError(QStringLiteral("Connection parameter takes no value: %1").arg(line));
        // A switch carries no value: just its code and a zero length.
        dpb.append(char(item.code));
        dpb.append(char(0));
        return;
    }
}

} // namespace

QByteArray databaseParameterBuffer(const QStringList &lines, const Login *login)
{
    // The version byte must come first. Every item after it is written as a code followed by its
    // length and value.
    QByteArray dpb(1, char(isc_dpb_version1));
    bool utf8Said = false;
    bool timeoutSaid = false;
    for (const QString &line : lines) {
        fb::refuseNul(line, "Connection parameter");
        if (line.trimmed().isEmpty())
            continue;
        // A name missing from the table raises an error that quotes the whole line, so a misspelt
        // parameter is never sent on.
        const auto found = dpbItems().constFind(parameterKey(parameterName(line), QLatin1StringView("isc_dpb_")));
        if (found == dpbItems().constEnd())
            throw EDatabaseError(QStringLiteral("Unknown connection parameter: %1").arg(line));
        const DpbItem &item = *found;
        // These flags are set before any line can be skipped. A line that names utf8_filename or
        // connect_timeout therefore keeps the default from being appended a second time after the
        // loop.
        utf8Said = utf8Said || item.code == isc_dpb_utf8_filename;
        timeoutSaid = timeoutSaid || item.code == isc_dpb_connect_timeout;
        // With a login, the lines' own user_name and password are dropped here and the login's
        // pair is written after the loop. The buffer then holds one pair, for example the prompt's
        // answer instead of "password=old".
        if (login && (item.code == isc_dpb_user_name || item.code == isc_dpb_password))
            continue;
        // An empty character set means none, as without the line.
        if (item.code == isc_dpb_lc_ctype && parameterValue(line).trimmed().isEmpty())
            continue;
        appendLine(dpb, item, line);
    }
    // The login goes after every line, so its user name and password are written even when the
    // lines named neither.
    if (login) {
        appendShortItem(dpb, isc_dpb_user_name, login->userName);
        appendShortItem(dpb, isc_dpb_password, login->password);
    }
    // Appended only when no line gave a timeout, so a line's own value is the only one in the
    // buffer.
    if (!timeoutSaid)
        appendShortNumber(dpb, isc_dpb_connect_timeout, kDefaultConnectTimeoutSeconds);
    // Every text item is UTF-8 (appendShortItem): the client must not read
    // the names in the process's locale.
    if (!utf8Said) {
        // A bare switch with a zero length, the same form as appendLine writes for Switch items.
        dpb.append(char(isc_dpb_utf8_filename));
        dpb.append(char(0));
    }
    return dpb;
}

} // namespace platform
