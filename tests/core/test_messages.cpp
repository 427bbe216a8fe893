/*
 * Checks the message functions through TMessageRecorder, which takes the sink for its lifetime,
 * keeps each message's kind and text in order, answers questions, and restores the previous sink
 * when it goes. Without any sink, text goes to standard error under a word for its kind.
 */
#include "core/Messages.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Messages, RecorderKeepsKindAndTextInOrder) {
    TMessageRecorder messages;
    ShowWarning("cannot open");
    ShowInformation("done");
    // ReportError shows, as an Error, the same fixed sentence ErrorNumberText builds for the
    // number.
    ReportError(2002);
    ASSERT_EQ(messages.Count(), 3u);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"cannot open", "done",
                                        "An error has occured. Please note error number: 2002."}));
    EXPECT_EQ(messages.Messages()[0].Kind, TMessageKind::Warning);
    EXPECT_EQ(messages.Messages()[1].Kind, TMessageKind::Information);
    EXPECT_EQ(messages.Last().Kind, TMessageKind::Error);
    EXPECT_EQ(messages.Count(TMessageKind::Error), 1u);
    EXPECT_EQ(ErrorNumberText(5001), "An error has occured. Please note error number: 5001.");
}

TEST(Messages, RecordersNestAndRestoreThePreviousSink) {
    TMessageRecorder outer;
    {
        // The inner recorder takes every message while it lives; once it goes, messages reach the
        // outer one again, which never sees inner.
        TMessageRecorder inner;
        ShowError("inner");
        EXPECT_EQ(inner.Count(), 1u);
    }
    ShowError("outer");
    EXPECT_EQ(outer.Texts(), std::vector<std::string>{"outer"});
}

TEST(Messages, QuestionsGetTheSinksAnswer) {
    TMessage question;
    question.Kind = TMessageKind::Confirmation;
    question.Text = "Replace?";
    question.Buttons = TMessageButtons::YesNo;
    {
        // A recorder given an answer returns it to every question; the default recorder answers
        // Yes to YesNo and Ok to OkCancel.
        TMessageRecorder no(TMessageResult::No);
        EXPECT_EQ(ShowMessage(question), TMessageResult::No);
    }
    {
        TMessageRecorder yes;
        EXPECT_EQ(ShowMessage(question), TMessageResult::Yes);
        question.Buttons = TMessageButtons::OkCancel;
        EXPECT_EQ(ShowMessage(question), TMessageResult::Ok);
    }
}

TEST(Messages, WithoutASinkTheTextGoesToStderr) {
    TMessageRecorder guard; // keeps whatever sink was there
    // SetMessageSink returns the sink it replaces, and that sink is put back before the recorder
    // goes.
    const TMessageSink previous = SetMessageSink(nullptr);
    testing::internal::CaptureStderr();
    ReportError(2001);
    // Nobody can answer: a question whose other answers lose work is cancelled.
    TMessage unsaved;
    unsaved.Text = "Save?";
    unsaved.Buttons = TMessageButtons::SaveDiscardCancel;
    EXPECT_EQ(ShowMessage(unsaved), TMessageResult::Cancel);
    const std::string err = testing::internal::GetCapturedStderr();
    SetMessageSink(previous);
    // Each stderr line is a kind word, a colon and the text: error for ReportError, message for
    // the question of no set kind.
    EXPECT_EQ(err,
              "error: An error has occured. Please note error number: 2001.\nmessage: Save?\n");
    EXPECT_EQ(guard.Count(), 0u);
}

TEST(Messages, WorkerThreadsReachTheSink) {
    TMessageRecorder messages;
    // Two threads report at once; both messages must reach the recorder set up on the main thread.
    std::thread a([] { ReportError(3000); });
    std::thread b([] { ReportError(3001); });
    a.join();
    b.join();
    EXPECT_EQ(messages.Count(TMessageKind::Error), 2u);
}
