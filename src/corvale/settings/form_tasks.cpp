/*
 * Runs the two network halves of a player's web form, reading it and sending it, and puts the
 * result on the form page already shown. After each reply the page is changed through
 * showPlayerForm or closePlayerForm, which compare player and identity, so a reply for a form the
 * user has left changes no page. An interrupted request ends without a notice to the user.
 */
#include "corvale/settings/form_tasks.h"

#include "corvale/core/command_under_way.h"
#include "corvale/core/failures.h"
#include "corvale/settings/report_tasks.h"
#include "corvale/settings/settings_pages.h"
#include "log/log.h"

namespace corvale::settings {

namespace {
constexpr const char *logTarget = "corvale_gui";
} // namespace

QCoro::Task<void> openPlayerPage(AppContextPtr context, bluos::PlayerClient client, QString path, PlayerAddress player,
                                 quint64 identity, QString title)
{
    auto read = co_await client.getPageForms(path);
    if (!read && read.error().interrupted())
        co_return;
    AppContext &ctx = *context;
    if (read && !read.value().isEmpty()) {
        // Refill mode replaces the placeholder page in place and does nothing if that page is
        // gone. Of several forms on the page the first is taken.
        showPlayerForm(ctx, player, true, identity, title, read.value().constFirst(), std::nullopt);
        co_return;
    }
    if (!read)
        CLOG_DEBUG(logTarget, QStringLiteral("could not read %1: %2").arg(path, read.error().text()),
                   {"id", player.toString()});
    // Nothing to show as rows: the page the form was opened over comes back, and the page goes
    // to the browser, unless the user has already left the form.
    if (!closePlayerForm(ctx, player, identity))
        co_return;
    ctx.showPage();
    co_await openPlayerLinkInBrowser(std::move(context), player, std::move(path));
}

QCoro::Task<void> submitForm(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                             FormSubmission submission)
{
    // Waits for this command's turn, so the form goes out after the player's earlier changes.
    co_await underWay.turn();
    std::map<QString, QString> values(submission.values.toStdMap());
    std::pair<QString, QString> button{submission.buttonName, submission.buttonValue};
    auto reply = co_await client.sendForm(submission.form, std::move(values), std::move(button));
    AppContext &ctx = *context;
    if (!reply) {
        if (!reply.error().interrupted()) {
            CLOG_WARN(logTarget,
                      QStringLiteral("could not send the form %1: %2").arg(submission.title, reply.error().text()),
                      {"id", submission.player.toString()});
            reportFailureAs(context, submission.player, submission.buttonValue, reply.error());
        }
        co_return;
    }
    const QString page = QString::fromUtf8(reply.value());
    const QString header = bluos::pages::readHeaderText(page);
    const QList<bluos::WebForm> forms = bluos::pages::readForms(page);
    // Forms are looked for before success is announced, because a reply with a form means the
    // exchange goes on under the same identity.
    if (!forms.isEmpty()) {
        // The player answered with a form again (a next step, or the same page with a message).
        showPlayerForm(ctx, submission.player, true, submission.identity, submission.title, forms.constFirst(), header);
        co_return;
    }
    // The page's header text serves as the notice; without one, a button valued "Save" gives "Save
    // done".
    ctx.toast(header.isEmpty() ? QStringLiteral("%1 done").arg(submission.buttonValue) : header);
    returnFromPlayerForm(ctx, submission.player, submission.identity);
}

} // namespace corvale::settings
