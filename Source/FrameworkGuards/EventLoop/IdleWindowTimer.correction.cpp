// The correction of the framework's juce_gui_basics/native/juce_linux_Windowing.cpp
// (JUCE 7.0.5): every window's vertical-blank timer runs at the display's rate (100 Hz where
// the display gives none) for as long as the window exists, so an open, idle editor woke the
// message thread a hundred times a second. Here the timer stops at a tick that finds nothing
// left to do (no region waiting, no paint in flight, the drawing image let go of, no
// vertical-blank listener), and a repaint starts it again; the first frame after a pause is
// drawn at the next tick, as before.
// Proved by: tests/hosts/IdleHostTests.cpp (IdleEditor), benchmarks/IdleHostBenchmarks.cpp.
// Read by cmake/FrameworkFixes.cmake: each "framework" piece must occur exactly once in the
// file, and the "ours" piece after it takes its place.
//== end

// A repaint starts the resting timer again.
//== framework
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }
//== ours
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));

        if (! vBlankManager.isTimerRunning())
            updateVBlankTimer();
    }
//== end

// Checked before anything is drawn, so that nothing of the window is touched after a paint.
//== framework
    void onVBlank()
    {
        vBlankListeners.call ([] (auto& l) { l.onVBlank(); });
//== ours
    void onVBlank()
    {
        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->hasNothingToDo()))
        {
            vBlankManager.stopTimer();
            return;
        }

        vBlankListeners.call ([] (auto& l) { l.onVBlank(); });
//== end

// Whether the window's painter has nothing left to draw.
//== framework
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }
//== ours
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }

        bool hasNothingToDo() const
        {
            return regionsNeedingRepaint.isEmpty() && image.isNull()
                && XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) == 0;
        }
//== end
