// TWinControl: the window made when needed and made again, painting through
// the canvas and through GetDC at any time, child windows in the client
// area, mouse capture, the caret.

#include "ControlTestSupport.h"

#include "platform/controls/WinInternal_p.h"

using TWinControlTest = TControlsFixture;

// Follows one panel through creation and re-creation. The caption is set once before any window
// exists and once while it lives, and both must survive, as must the nested child with its parent
// link and bounds.
TEST_F(TWinControlTest, WindowIsMadeWhenShownAndKeepsTextAndChildrenWhenMadeAgain)
{
    auto* panel = new TCoreProbe(Host.get());
    panel->SetCaption("before the window");
    panel->SetParent(Host.get());
    // Owned by the host but parented to the panel, so it is the parent link that must bring its
    // window back with the panel's.
    auto* child = new TCoreProbe(Host.get());
    child->SetBounds(3, 4, 20, 10);
    child->SetParent(panel);
    EXPECT_FALSE(panel->HandleAllocated()) << "nothing is shown yet";
    ShowHost();
    ASSERT_TRUE(panel->HandleAllocated());
    char text[64];
    GetWindowText(panel->GetHandle(), text, sizeof text);
    EXPECT_STREQ(text, "before the window");

    HWND first = panel->GetHandle();
    panel->SetCaption("while it lives");
    panel->RecreateWnd();
    // RecreateWnd only posts a request, so the old handle stays valid until messages are
    // processed. Afterwards it is dead, and the handle has to be read again.
    EXPECT_EQ(panel->GetHandle(), first) << "re-created when the posted request runs";
    Harness.ProcessMessages();
    ASSERT_TRUE(panel->HandleAllocated());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(panel->GetCaption(), "while it lives");
    EXPECT_TRUE(IsWindowVisible(child->GetHandle()));
    EXPECT_EQ(GetParent(child->GetHandle()), panel->GetHandle());
    EXPECT_EQ(child->GetBoundsRect(), Bounds(3, 4, 20, 10));
}

TEST_F(TWinControlTest, ChildWindowsSitInTheParentsClientArea)
{
    // Set before ShowHost, so that the window is made with the edge. The edge takes 2 pixels on
    // each side, which gives the + 2 offsets and the - 4 in the client size below.
    Host->ExStyle = WS_EX_CLIENTEDGE;
    auto* probe = AddProbe(Rect(0, 0, 30, 30));
    probe->Fill = clRed;
    ShowHost();
    const TRect host = WindowScreenRect(Host->GetHandle());
    const TRect child = WindowScreenRect(probe->GetHandle());
    const TRect frame = TopLevelDecoration(Host->Style, 0);
    EXPECT_EQ(child.Left - host.Left, frame.Left + 2);
    EXPECT_EQ(child.Top - host.Top, frame.Top + 2);
    EXPECT_EQ(Host->GetClientRect(),
              Rect(0, 0, 320 - frame.Left - frame.Right - 4, 240 - frame.Top - frame.Bottom - 4));
    const QImage image = Picture(Host.get());
    EXPECT_EQ(PixelOf(image, 2, 2), clRed) << "the widget starts at the client edge";
    EXPECT_EQ(WindowFromPoint(probe->ClientToScreen({5, 5})), probe->GetHandle());
    EXPECT_EQ(FindVCLWindow(probe->ClientToScreen({5, 5})), probe);
}

TEST_F(TWinControlTest, PaintsThroughItsCanvasAndAnExclusiveOrTwiceRestores)
{
    auto* probe = AddProbe(Rect(10, 10, 70, 50));
    probe->Fill = clYellow;
    ShowHost();
    QImage before = Picture(probe);
    EXPECT_GE(probe->Paints, 1);
    EXPECT_EQ(PixelOf(before, 30, 20), clYellow);

    // The sizing line of a grid: drawn with exclusive-or outside any paint,
    // drawn again to erase it.
    const auto drawLine = [&] {
        // R2_XORPEN with a white pen inverts each pixel it touches: yellow (255, 255, 0) becomes
        // blue (0, 0, 255), and a second pass turns it back.
        HDC dc = GetDC(probe->GetHandle());
        SetROP2(dc, R2_XORPEN);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        HPEN old = SelectObject(dc, pen);
        MoveToEx(dc, 30, 0, nullptr);
        // LineTo leaves out its end point, so the line covers rows 0 to 39, the full height of the
        // probe.
        LineTo(dc, 30, 40);
        // The old pen goes back first, because a pen must not be deleted while it is selected into
        // a device context.
        SelectObject(dc, old);
        DeleteObject(pen);
        ReleaseDC(probe->GetHandle(), dc);
    };
    drawLine();
    EXPECT_EQ(PixelOf(Picture(probe), 30, 20), Rgb(0, 0, 255));
    drawLine();
    // Compares the whole picture, so a stray pixel anywhere fails, not just one on the line.
    EXPECT_EQ(Picture(probe), before);

    const Integer paints = probe->Paints;
    probe->Invalidate();
    probe->Update();
    EXPECT_EQ(probe->Paints, paints + 1);
    // Empties the update region, which leaves the following Update with nothing to paint.
    ValidateRect(probe->GetHandle(), nullptr);
    probe->Update();
    EXPECT_EQ(probe->Paints, paints + 1) << "nothing invalid, nothing painted";
}

TEST_F(TWinControlTest, PaintsIntoTheDeviceContextAPaintMessageCarries)
{
    // Buffered painting: the control paints into a bitmap the caller made.
    auto* probe = AddProbe(Rect(10, 10, 70, 50));
    probe->Fill = clFuchsia;
    ShowHost();
    HDC memory = CreateCompatibleDC(nullptr);
    // 60 x 40 is the probe's own size. A new memory context holds only a 1 x 1 bitmap, so this one
    // must be selected before anything can be painted into it.
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 60, 40);
    HBITMAP old = SelectObject(memory, bitmap);
    const Integer paints = probe->Paints;
    // The target context travels in WParam. The message is performed directly, so the probe paints
    // once although the test invalidated nothing.
    probe->Perform(WM_PAINT, reinterpret_cast<WPARAM>(memory), 0);
    EXPECT_EQ(probe->Paints, paints + 1);
    EXPECT_EQ(GetPixel(memory, 30, 20), ColorToRGB(clFuchsia));
    // Undone in reverse order: the bitmap has to leave the context before it is deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);

    probe->SetDoubleBuffered(true);
    probe->Fill = clGreen;
    probe->Invalidate();
    EXPECT_EQ(PixelOf(Picture(probe), 30, 20), clGreen) << "composed in a bitmap, then shown";
}

TEST_F(TWinControlTest, CaptureSendsTheMouseToTheCapturingControl)
{
    auto* first = AddProbe(Rect(10, 10, 50, 50));
    auto* second = AddProbe(Rect(100, 10, 140, 50));
    ShowHost();
    first->FocusOnClick = second->FocusOnClick = false;
    std::vector<TPoint> moves;
    first->OnMouseMove = [&](TObject*, TShiftState, Integer X, Integer Y) {
        moves.push_back({X, Y});
    };
    // A marker that is no real window. The later check for nullptr can then pass only if
    // WM_CAPTURECHANGED arrived with a zero LParam, not because the message never came.
    HWND lostTo = reinterpret_cast<HWND>(1);
    // The old procedure is stored in the lambda before the new one replaces it, and each message
    // is passed on, so the control keeps working normally.
    first->SetWindowProc([&, original = first->GetWindowProc()](TMessage& Message) {
        if (Message.Msg == WM_CAPTURECHANGED)
            lostTo = reinterpret_cast<HWND>(Message.LParam);
        original(Message);
    });
    first->SetMouseCapture(true);
    EXPECT_EQ(GetCaptureControl(), first);
    Harness.MouseMove(second, {5, 5});
    ASSERT_EQ(moves.size(), 1u);
    // 5 within the second probe is 100 + 5 = 105 in the host, and 105 - 10 = 95 from the first
    // probe's left edge.
    EXPECT_EQ(moves[0].X, 95) << "in the capturing control's coordinates";
    ReleaseCapture();
    EXPECT_EQ(lostTo, nullptr);
    Harness.MouseMove(second, {6, 6});
    // Without the capture the move no longer reaches the first probe, so the count stays at 1.
    EXPECT_EQ(moves.size(), 1u);

    // A press captures (csCaptureMouse) until the release, wherever it is.
    Harness.MouseDown(first, {5, 5});
    EXPECT_EQ(GetCapture(), first->GetHandle());
    // Released over the other probe: the capture must still end there, though the press began on
    // the first.
    Harness.MouseUp(second, {5, 5});
    EXPECT_EQ(GetCapture(), nullptr);
}

// Hiding is counted. Creation leaves one hide outstanding and ShowCaret removes it; two HideCaret
// calls then need two ShowCaret calls, so the caret is still hidden after the first.
TEST_F(TWinControlTest, CaretIsOneAtATimeAndHidesInNestedPairs)
{
    auto* probe = AddProbe(Rect(10, 10, 70, 50));
    ShowHost();
    HWND h = probe->GetHandle();
    ASSERT_TRUE(CreateCaret(h, nullptr, 1, 13));
    EXPECT_FALSE(StationWin::CaretShown(h)) << "a new caret starts hidden";
    ShowCaret(h);
    EXPECT_TRUE(StationWin::CaretShown(h));
    HideCaret(h);
    HideCaret(h);
    ShowCaret(h);
    EXPECT_FALSE(StationWin::CaretShown(h));
    ShowCaret(h);
    // Moving the caret must leave its visibility alone, which is checked again after the position
    // is read back.
    SetCaretPos(7, 3);
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p, (POINT{7, 3}));
    EXPECT_TRUE(StationWin::CaretShown(h));
    DestroyCaret();
    EXPECT_FALSE(StationWin::CaretShown(h));
}
